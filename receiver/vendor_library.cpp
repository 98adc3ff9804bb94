// Loads a vendor library from the platform's folders and the plug-in's own, the current
// directory left out.
#include "vendor_library.h"

#include <optional>
#include <string>

#include "own_directory.h"
#include "search_places.h"

namespace kavrel {

HMODULE loadVendorLibrary(const char* fileName) {
  const std::wstring name(fileName, fileName + std::char_traits<char>::length(fileName));  // an ASCII file name
  const std::optional<std::wstring> program = ownDirectory();
  const std::optional<std::wstring> plugin = linkedModuleDirectory();
  for (const std::wstring& folder :
       librarySearchFolders(searchPlaces(program.value_or(L"")), plugin.value_or(L""))) {
    const std::wstring path = inFolder(folder, name);
    if (!isExistingFile(path)) continue;
    // The library's own imports are then looked for in its folder first, then as the platform
    // looks for any library's.
    if (HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) return module;
  }
  return nullptr;
}

}  // namespace kavrel
