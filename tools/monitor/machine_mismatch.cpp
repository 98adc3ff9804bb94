// The sentences for a library of another processor; the 64-bit deliverables lie in the x64 folder
// inside the 32-bit ones' folder.
#include "machine_mismatch.h"

#include <cstdio>

namespace monitor {
namespace {

std::string width(ImageMachine machine) { return machine == ImageMachine::Amd64 ? "64-bit" : "32-bit"; }

std::string otherMonitor(ImageMachine monitor) {
  return monitor == ImageMachine::I386 ? "the 64-bit kavrel-monitor.exe (in the x64 folder)"
                                       : "the 32-bit kavrel-monitor.exe (in the folder above the x64 folder)";
}

// "a 64-bit DLL", "a DLL for another kind of processor (machine 0xAA64)"
std::string kindOf(ImageKind library, const std::string& what) {
  if (library.machine != ImageMachine::Other) return "a " + width(library.machine) + " " + what;
  char code[8];
  std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(library.code));
  return "a " + what + " for another kind of processor (machine 0x" + code + ")";
}

std::string fileName(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

bool ofOtherMachine(ImageKind library, ImageMachine monitor) {
  return library.machine != ImageMachine::NotAnImage && library.machine != monitor;
}

}  // namespace

std::optional<std::string> pluginOfOtherMachine(const std::string& plugin, ImageKind library, ImageMachine monitor) {
  if (!ofOtherMachine(library, monitor)) return std::nullopt;
  const std::string own = width(monitor);
  const std::string text = plugin + " is " + kindOf(library, "DLL") + "; this kavrel-monitor is " + own +
                           " and can load only " + own + " plug-ins. ";
  // Only some plug-ins have a 64-bit build; every one has a 32-bit build.
  const std::string ownBuild = "the " + own + " " + fileName(plugin) +
                               (monitor == ImageMachine::Amd64 ? ", where there is one," : "");
  if (library.machine == ImageMachine::Other) return text + "Use " + ownBuild + " with this one.";
  return text + "Run " + otherMonitor(monitor) + " for it, or " + ownBuild + " with this one.";
}

std::optional<std::string> cardPultOfOtherMachine(const std::string& foundAt, ImageKind library,
                                                  ImageMachine monitor) {
  if (!ofOtherMachine(library, monitor)) return std::nullopt;
  const std::string own = width(monitor);
  const std::string text = foundAt + " is " + kindOf(library, "cardpult.dll") + "; this kavrel-monitor is " + own +
                           " and can load only the " + own + " one. Put the " + own +
                           " cardpult.dll beside kavrel-monitor.exe";
  if (library.machine == ImageMachine::Other) return text + ".";
  return text + ", or run " + otherMonitor(monitor) + ".";
}

}  // namespace monitor
