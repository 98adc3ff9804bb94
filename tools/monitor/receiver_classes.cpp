// Recognising a plug-in's receiver class from its exports.
#include "receiver_classes.h"

namespace monitor {
namespace {

struct ClassTraits {
  const char* name;
  bool runTakesPort;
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
    {"Tandem2", true, true, false, false, false, false},    {"Vanta", true, true, false, false, false, true},
    {"EdgeLine", true, true, false, false, false, true},    {"MSI", false, false, false, false, false, false},
    {"Genius", false, true, false, false, true, false},     {"Vistar", false, false, true, false, false, false},
    {"IgorPlug", false, true, false, false, false, false},  {"Beholder", false, false, true, false, false, false},
    {"Aver30x", false, false, false, false, false, false},  {"Skyvane", false, true, false, true, false, false},
};

}  // namespace

std::optional<ReceiverClass> recogniseReceiverClass(NativeNames names,
                                                    const std::function<bool(const std::string&)>& hasExport) {
  const auto exports = [&](const char* name, const char* method, int argBytes) {
    return hasExport(kavrel::nativeExportName(names, name, method, argBytes));
  };
  for (const ClassTraits& traits : kClasses) {
    const char* name = traits.name;
    bool withPort = exports(name, "nativeRun", 12);
    if (names == NativeNames::Plain) {
      if (!withPort) continue;
      withPort = traits.runTakesPort;
    } else if (!withPort && !exports(name, "nativeRun", 8)) {
      continue;
    }
    ReceiverClass found{name, withPort, exports(name, "nativeFindDevice", 12), ""};
    found.closeEndsRun = traits.closeEndsRun;
    found.codesInArrays = traits.codesInArrays;
    found.runReturnsAtOnce = traits.runReturnsAtOnce;
    found.setsPacingFirst = traits.setsPacingFirst;
    found.timesEdges = traits.timesEdges;
    if (exports(name, "nativeCloseDevice", 8))
      found.closeNative = "nativeCloseDevice";
    else if (exports(name, "nativeClose", 8))
      found.closeNative = "nativeClose";
    return found;
  }
  return std::nullopt;
}

}  // namespace monitor
