// Where a file that the platform would look for by name is looked for instead: the platform's
// usual folders, minus the current directory, in which anyone could plant a file of that name.
// Kavrel.3 finds java.exe this way, the plug-ins their makers' libraries.
#pragma once

#include <string>
#include <vector>

namespace kavrel {

// The folders the platform names, as it names them; empty where it could not.
struct SearchPlaces {
  std::wstring programDirectory;  // of the program the process runs
  std::wstring systemDirectory;
  std::wstring windowsDirectory;
  std::wstring pathVariable;  // PATH as it stands, folders separated by ';'
};

// "X:\..." or "\\...": a folder that names the same place whatever the current directory is.
bool isAbsoluteFolder(const std::wstring& folder);

// fixedFolders, then the entries of pathVariable, in that order, keeping only the absolute ones
// ("X:\..." and "\\..."): a relative or empty entry such as ".", "bin" or "C:bin" resolves
// against the current directory. Quotes around an entry are dropped.
std::vector<std::wstring> absoluteFolders(const std::vector<std::wstring>& fixedFolders,
                                          const std::wstring& pathVariable);

// folder and fileName joined by one backslash.
std::wstring inFolder(const std::wstring& folder, const std::wstring& fileName);

// The platform's order for a search by file name without the current directory: the program's
// directory, the system directory, the 16-bit system directory (the Windows directory's
// "System"), the Windows directory, then PATH.
std::vector<std::wstring> programSearchFolders(const SearchPlaces& places);

// Where a maker's library is looked for: the same order, with the folder the plug-in itself was
// loaded from where the platform would take the current directory, just before PATH.
std::vector<std::wstring> librarySearchFolders(const SearchPlaces& places, const std::wstring& pluginDirectory);

}  // namespace kavrel
