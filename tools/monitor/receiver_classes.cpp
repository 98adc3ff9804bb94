// Recognising a plug-in's receiver class from its exports.
#include "receiver_classes.h"

namespace monitor {
namespace {

struct ClassTraits {
  const char* name;
  bool closeEndsRun;
  bool codesInArrays;
  bool runReturnsAtOnce;
  bool setsPacingFirst;
  bool timesEdges;
};

// ziro's (MSI) close does nothing; beholder's and vistar's do nothing either and vidchip's
// (Aver30x) only frees the tuner's library: none ends the loop. The tuner cards' plug-ins (Genius)
// work with other values until the application sets both pacing settings, as it always does.
const ClassTraits kClasses[] = {
    {"Tandem2", true, false, false, false, false},  {"Vanta", true, false, false, false, true},
    {"EdgeLine", true, false, false, false, true},  {"MSI", false, false, false, false, false},
    {"Genius", true, false, false, true, false},    {"Vistar", false, true, false, false, false},
    {"IgorPlug", true, false, false, false, false}, {"Beholder", false, true, false, false, false},
    {"Aver30x", false, false, false, false, false}, {"Skyvane", true, false, true, false, false},
};

}  // namespace

std::string exportName(const std::string& receiverClass, const std::string& method, int argBytes) {
  return "_Java_com_tovasi_shared_hardware_signalReceiver_implementation_" + receiverClass + "_" + method + "@" +
         std::to_string(argBytes);
}

std::optional<ReceiverClass> recogniseReceiverClass(const std::function<bool(const std::string&)>& hasExport) {
  for (const ClassTraits& traits : kClasses) {
    const char* name = traits.name;
    const bool withPort = hasExport(exportName(name, "nativeRun", 12));
    if (!withPort && !hasExport(exportName(name, "nativeRun", 8))) continue;
    ReceiverClass found{name, withPort, hasExport(exportName(name, "nativeFindDevice", 12)), ""};
    found.closeEndsRun = traits.closeEndsRun;
    found.codesInArrays = traits.codesInArrays;
    found.runReturnsAtOnce = traits.runReturnsAtOnce;
    found.setsPacingFirst = traits.setsPacingFirst;
    found.timesEdges = traits.timesEdges;
    if (hasExport(exportName(name, "nativeCloseDevice", 8)))
      found.closeNative = "nativeCloseDevice";
    else if (hasExport(exportName(name, "nativeClose", 8)))
      found.closeNative = "nativeClose";
    return found;
  }
  return std::nullopt;
}

}  // namespace monitor
