// The search for java.exe, kept free of platform calls: the places come in as plain text.
#include "java_search.h"

std::vector<std::wstring> javaCandidates(const JavaSearchPlaces& places) {
  const std::wstring system16 =
      kavrel::isAbsoluteFolder(places.windowsDirectory) ? kavrel::inFolder(places.windowsDirectory, L"System") : L"";
  std::vector<std::wstring> candidates;
  for (const std::wstring& folder : kavrel::absoluteFolders(
           {places.programDirectory, places.systemDirectory, system16, places.windowsDirectory}, places.pathVariable))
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
