// Reads what a Windows binary promises its loader: machine, subsystem, the export directory's
// name and entries, and the DLLs it imports from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace deliverables {

struct PeImage {
  uint16_t machine = 0;  // 0x14c for i386
  bool isDll = false;
  uint16_t subsystem = 0;  // 2 GUI, 3 console
  std::string exportName;
  std::vector<std::string> exports;
  std::vector<std::string> imports;
};

// Parses a whole file's bytes; nullopt when it is not a well-formed PE32 image.
std::optional<PeImage> readPeImage(const std::vector<uint8_t>& file);

}  // namespace deliverables
