// Asks the platform for the system and Windows directories and for PATH.
#include "search_places.h"

#include <windows.h>

namespace kavrel {
namespace {

// Calls that answer with the length they need when the buffer is too small.
template <typename Query>
std::wstring queriedText(Query query) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const UINT length = query(text.data(), static_cast<UINT>(text.size()));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);
  }
}

}  // namespace

SearchPlaces searchPlaces(const std::wstring& programDirectory) {
  SearchPlaces places;
  places.programDirectory = programDirectory;
  places.systemDirectory = queriedText(
      [](wchar_t* buffer, UINT size) { return GetSystemDirectoryW(buffer, size); });
  places.windowsDirectory = queriedText(
      [](wchar_t* buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); });
  places.pathVariable = queriedText([](wchar_t* buffer, UINT size) {
    return static_cast<UINT>(GetEnvironmentVariableW(L"PATH", buffer, size));
  });
  return places;
}

bool isExistingFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace kavrel
