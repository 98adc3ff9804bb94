// Finding a library as the loader's standard search does, and reading its first bytes.
#include "library_file.h"

#include <windows.h>

#include <fstream>

namespace monitor {

std::optional<LibraryFile> findLibraryFile(const std::string& name) {
  char found[MAX_PATH];
  const DWORD length = SearchPathA(nullptr, name.c_str(), ".dll", MAX_PATH, found, nullptr);
  const std::string path = length > 0 && length < MAX_PATH ? std::string(found, length) : name;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes(kImageHeaderBytes, '\0');
  file.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return LibraryFile{path, imageKind(bytes)};
}

}  // namespace monitor
