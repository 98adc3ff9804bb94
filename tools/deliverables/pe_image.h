// Reads what a Windows binary promises its loader: machine, subsystem, the export directory's
// name and entries, and the functions it imports from each DLL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace deliverables {

struct Import {
  std::string dll;
  std::vector<std::string> functions;  // by name; "#N" for one imported by ordinal N
};

struct PeImage {
  uint16_t machine = 0;  // 0x14c for i386, 0x8664 for x64
  bool pe32Plus = false;  // the 64-bit optional header (magic 0x20b)
  bool isDll = false;
  uint16_t subsystem = 0;  // 2 GUI, 3 console
  std::string exportName;
  std::vector<std::string> exports;
  std::vector<Import> imports;
};

// Parses a whole file's bytes; nullopt when it is not a well-formed PE32 or PE32+
// image.
std::optional<PeImage> readPeImage(const std::vector<uint8_t>& file);

// The machine field alone, from as many of a file's first bytes as hold it; nullopt when they do
// not hold a DOS header, a PE signature where it points, and the machine field after it.
std::optional<uint16_t> readPeMachine(const std::vector<uint8_t>& firstBytes);

}  // namespace deliverables
