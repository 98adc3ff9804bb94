// The file that LoadLibraryA takes for a name, and the processor it is built for: a library of the
// other width fails to load with the same error as a damaged one.
#pragma once

#include <optional>
#include <string>

#include "image_machine.h"

namespace monitor {

#if defined(__i386__)
constexpr ImageMachine kMonitorMachine = ImageMachine::I386;
#else
constexpr ImageMachine kMonitorMachine = ImageMachine::Amd64;
#endif

struct LibraryFile {
  std::string path;
  ImageKind kind;
};

// The first file of name (".dll" added when it has no extension) in Windows' usual search order,
// or name itself as a path; nothing when there is no such file to read.
std::optional<LibraryFile> findLibraryFile(const std::string& name);

}  // namespace monitor
