// The sentences for a library of another processor; the 64-bit deliverables lie in the x64 folder
// inside the 32-bit ones' folder.
#include "machine_mismatch.h"

#include <cstdio>

#include "catalogue.h"

namespace monitor {
namespace {

std::string width(ImageMachine machine) { return say(machine == ImageMachine::Amd64 ? Msg::Width64 : Msg::Width32); }

std::string otherMonitor(ImageMachine monitor) {
  return say(monitor == ImageMachine::I386 ? Msg::OtherMonitorIs64 : Msg::OtherMonitorIs32);
}

std::string machineCode(ImageKind library) {
  char code[8];
  std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(library.code));
  return code;
}

std::string fileName(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

bool ofOtherMachine(ImageKind library, ImageMachine monitor) {
  return library.machine != ImageMachine::NotAnImage && library.machine != monitor;
}

}  // namespace

std::optional<std::string> pluginOfOtherMachine(const std::string& plugin, ImageKind library, ImageMachine monitor) {
  if (!ofOtherMachine(library, monitor)) return std::nullopt;
  const std::string own = width(monitor);
  const bool otherProcessor = library.machine == ImageMachine::Other;
  const std::string text =
      otherProcessor ? say(Msg::PluginOfOtherProcessor, {plugin, machineCode(library), own})
                     : say(Msg::PluginOfOtherWidth, {plugin, width(library.machine), own});
  // Only some plug-ins have a 64-bit build; every one has a 32-bit build.
  const std::string ownBuild =
      say(monitor == ImageMachine::Amd64 ? Msg::OwnPluginBuildIfAny : Msg::OwnPluginBuild, {own, fileName(plugin)});
  if (otherProcessor) return text + " " + say(Msg::UseOwnBuild, {ownBuild});
  return text + " " + say(Msg::RunOtherMonitorOrOwnBuild, {otherMonitor(monitor), ownBuild});
}

std::optional<std::string> cardPultOfOtherMachine(const std::string& foundAt, ImageKind library,
                                                  ImageMachine monitor) {
  if (!ofOtherMachine(library, monitor)) return std::nullopt;
  const std::string own = width(monitor);
  if (library.machine == ImageMachine::Other)
    return say(Msg::CardPultOfOtherProcessor, {foundAt, machineCode(library), own});
  return say(Msg::CardPultOfOtherWidth, {foundAt, width(library.machine), own, otherMonitor(monitor)});
}

}  // namespace monitor
