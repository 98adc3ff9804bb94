// Loads a vendor library from the platform's folders, the current directory left out.
#include "vendor_library.h"

#include <string>

#include "library_search.h"

namespace kavrel {
namespace {

std::string folderOfProgram() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  std::string s(path, length);
  const size_t slash = s.find_last_of("\\/");
  return slash == std::string::npos ? "" : s.substr(0, slash);
}

std::string folderFrom(UINT (WINAPI* get)(LPSTR, UINT)) {
  char path[MAX_PATH];
  const UINT length = get(path, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? "" : std::string(path, length);
}

std::string pathVariable() {
  const DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
  if (size == 0) return "";
  std::string value(size, '\0');
  const DWORD length = GetEnvironmentVariableA("PATH", &value[0], size);
  value.resize(length < size ? length : 0);
  return value;
}

}  // namespace

HMODULE loadVendorLibrary(const char* fileName) {
  const SearchPlaces places{folderOfProgram(), folderFrom(&GetSystemDirectoryA), folderFrom(&GetWindowsDirectoryA),
                            pathVariable()};
  for (const std::string& folder : librarySearchFolders(places)) {
    const std::string path = inFolder(folder, fileName);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    // The library's own dependencies are then looked for beside it, as a bare-name load would.
    if (HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) return module;
  }
  return nullptr;
}

}  // namespace kavrel
