// Where a vendor library loaded by file name is looked for.
#include "library_search.h"

namespace kavrel {
namespace {

bool isAbsolute(const std::string& folder) {
  const bool drive = folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
  const bool unc = folder.size() >= 2 && (folder[0] == '\\' || folder[0] == '/') && (folder[1] == '\\' || folder[1] == '/');
  return drive || unc;
}

std::string unquoted(const std::string& entry) {
  std::string s;
  for (char c : entry)
    if (c != '"') s += c;
  return s;
}

void addIfAbsolute(std::vector<std::string>& folders, const std::string& folder) {
  if (isAbsolute(folder)) folders.push_back(folder);
}

}  // namespace

std::vector<std::string> librarySearchFolders(const SearchPlaces& places) {
  std::vector<std::string> folders;
  addIfAbsolute(folders, places.applicationFolder);
  addIfAbsolute(folders, places.systemFolder);
  addIfAbsolute(folders, places.windowsFolder);
  size_t start = 0;
  while (start <= places.pathVariable.size()) {
    size_t end = places.pathVariable.find(';', start);
    if (end == std::string::npos) end = places.pathVariable.size();
    addIfAbsolute(folders, unquoted(places.pathVariable.substr(start, end - start)));
    start = end + 1;
  }
  return folders;
}

std::string inFolder(const std::string& folder, const std::string& fileName) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + fileName;
  return folder + "\\" + fileName;
}

}  // namespace kavrel
