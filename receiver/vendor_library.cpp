// Loads a vendor library from the platform's folders, the current directory left out.
#include "vendor_library.h"

#include <optional>
#include <string>

#include "own_directory.h"
#include "search_places.h"

namespace kavrel {

HMODULE loadVendorLibrary(const char* fileName) {
  const std::wstring name(fileName, fileName + std::char_traits<char>::length(fileName));  // an ASCII file name
  const std::optional<std::wstring> program = ownDirectory();
  for (const std::wstring& folder : librarySearchFolders(searchPlaces(program ? *program : L""))) {
    const std::wstring path = inFolder(folder, name);
    if (!isExistingFile(path)) continue;
    // The library's own dependencies are then looked for beside it, as a bare-name load would.
    if (HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) return module;
  }
  return nullptr;
}

}  // namespace kavrel
