// The search for java.exe, kept free of platform calls: the places come in as plain text.
#include "java_search.h"

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Only "X:\..." and "\\..." name the same place whatever the current directory is.
bool isAbsolute(const std::wstring& directory) {
  if (directory.size() >= 3 && isDriveLetter(directory[0]) && directory[1] == L':' &&
      isSeparator(directory[2])) {
    return true;
  }
  return directory.size() >= 2 && isSeparator(directory[0]) && isSeparator(directory[1]);
}

void addCandidate(std::vector<std::wstring>& candidates, const std::wstring& directory) {
  if (!isAbsolute(directory)) return;
  std::wstring path = directory;
  if (!isSeparator(path.back())) path += L'\\';
  candidates.push_back(path + L"java.exe");
}

std::wstring withoutQuotes(const std::wstring& entry) {
  std::wstring bare;
  for (const wchar_t c : entry) {
    if (c != L'"') bare += c;
  }
  return bare;
}

}  // namespace

std::vector<std::wstring> javaCandidates(const JavaSearchPlaces& places) {
  std::vector<std::wstring> candidates;
  addCandidate(candidates, places.moduleDirectory);
  addCandidate(candidates, places.systemDirectory);
  if (isAbsolute(places.windowsDirectory)) {
    std::wstring system16 = places.windowsDirectory;
    if (!isSeparator(system16.back())) system16 += L'\\';
    addCandidate(candidates, system16 + L"System");
  }
  addCandidate(candidates, places.windowsDirectory);

  std::wstring::size_type start = 0;
  for (;;) {
    const std::wstring::size_type end = places.pathVariable.find(L';', start);
    addCandidate(candidates, withoutQuotes(places.pathVariable.substr(start, end - start)));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return candidates;
}

std::optional<std::wstring> findJava(const JavaSearchPlaces& places,
                                     const std::function<bool(const std::wstring&)>& isFile) {
  for (const std::wstring& candidate : javaCandidates(places)) {
    if (isFile(candidate)) return candidate;
  }
  return std::nullopt;
}
