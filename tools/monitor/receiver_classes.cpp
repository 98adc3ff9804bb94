// Recognising a plug-in's receiver class from its exports.
#include "receiver_classes.h"

namespace monitor {
namespace {

const char* const kClasses[] = {"Tandem2",  "Vanta",    "EdgeLine", "MSI",     "Genius",
                                "Vistar",   "IgorPlug", "Beholder", "Aver30x", "Skyvane"};

}  // namespace

std::string exportName(const std::string& receiverClass, const std::string& method, int argBytes) {
  return "_Java_com_tovasi_shared_hardware_signalReceiver_implementation_" + receiverClass + "_" + method + "@" +
         std::to_string(argBytes);
}

std::optional<ReceiverClass> recogniseReceiverClass(const std::function<bool(const std::string&)>& hasExport) {
  for (const char* name : kClasses) {
    const bool withPort = hasExport(exportName(name, "nativeRun", 12));
    if (!withPort && !hasExport(exportName(name, "nativeRun", 8))) continue;
    ReceiverClass found{name, withPort, hasExport(exportName(name, "nativeFindDevice", 12)), ""};
    if (hasExport(exportName(name, "nativeCloseDevice", 8)))
      found.closeNative = "nativeCloseDevice";
    else if (hasExport(exportName(name, "nativeClose", 8)))
      found.closeNative = "nativeClose";
    return found;
  }
  return std::nullopt;
}

}  // namespace monitor
