// The search for java.exe, kept free of platform calls: the places come in as plain text.
#include "java_search.h"

std::vector<std::wstring> javaCandidates(const JavaSearchPlaces& places) {
  std::vector<std::wstring> candidates;
  for (const std::wstring& folder : kavrel::programSearchFolders(places))
    candidates.push_back(kavrel::inFolder(folder, L"java.exe"));
  return candidates;
}

std::optional<std::wstring> findJava(const JavaSearchPlaces& places,
                                     const std::function<bool(const std::wstring&)>& isFile) {
  for (const std::wstring& candidate : javaCandidates(places)) {
    if (isFile(candidate)) return candidate;
  }
  return std::nullopt;
}
