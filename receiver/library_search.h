// Where a vendor library loaded by file name is looked for: the platform's usual folders, minus
// the current directory, in which anyone could plant a library of that name.
#pragma once

#include <string>
#include <vector>

namespace kavrel {

struct SearchPlaces {
  std::string applicationFolder;  // of the program the process runs
  std::string systemFolder;
  std::string windowsFolder;
  std::string pathVariable;       // PATH, folders separated by ';'
};

// The folders in search order. PATH entries that are relative (they would name folders below the
// current directory) or empty are left out; quotes around an entry are dropped.
std::vector<std::string> librarySearchFolders(const SearchPlaces& places);

// folder and fileName joined by one backslash.
std::string inFolder(const std::string& folder, const std::string& fileName);

}  // namespace kavrel
