// The folders searched for a file by name, kept free of platform calls.
#include "search_folders.h"

namespace kavrel {
namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring withoutQuotes(const std::wstring& entry) {
  std::wstring bare;
  for (const wchar_t c : entry)
    if (c != L'"') bare += c;
  return bare;
}

// Found there by the platform's own search, where older installers still put libraries.
std::wstring sixteenBitSystemDirectory(const SearchPlaces& places) {
  if (!isAbsoluteFolder(places.windowsDirectory)) return L"";
  return inFolder(places.windowsDirectory, L"System");
}

}  // namespace

bool isAbsoluteFolder(const std::wstring& folder) {
  if (folder.size() >= 3 && isDriveLetter(folder[0]) && folder[1] == L':' && isSeparator(folder[2])) return true;
  return folder.size() >= 2 && isSeparator(folder[0]) && isSeparator(folder[1]);
}

std::vector<std::wstring> absoluteFolders(const std::vector<std::wstring>& fixedFolders,
                                          const std::wstring& pathVariable) {
  std::vector<std::wstring> folders;
  for (const std::wstring& folder : fixedFolders)
    if (isAbsoluteFolder(folder)) folders.push_back(folder);
  std::wstring::size_type start = 0;
  for (;;) {
    const std::wstring::size_type end = pathVariable.find(L';', start);
    const std::wstring entry = withoutQuotes(pathVariable.substr(start, end - start));
    if (isAbsoluteFolder(entry)) folders.push_back(entry);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return folders;
}

std::wstring inFolder(const std::wstring& folder, const std::wstring& fileName) {
  if (!folder.empty() && isSeparator(folder.back())) return folder + fileName;
  return folder + L"\\" + fileName;
}

std::vector<std::wstring> programSearchFolders(const SearchPlaces& places) {
  return absoluteFolders(
      {places.programDirectory, places.systemDirectory, sixteenBitSystemDirectory(places), places.windowsDirectory},
      places.pathVariable);
}

std::vector<std::wstring> librarySearchFolders(const SearchPlaces& places, const std::wstring& pluginDirectory) {
  return absoluteFolders({places.programDirectory, places.systemDirectory, sixteenBitSystemDirectory(places),
                          places.windowsDirectory, pluginDirectory},
                         places.pathVariable);
}

}  // namespace kavrel
