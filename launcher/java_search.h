// Where Kavrel.3 looks for the Java runtime's launcher, and in which order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "search_folders.h"

using JavaSearchPlaces = kavrel::SearchPlaces;

// Every full path at which java.exe is looked for, first choice first: Kavrel.3's own directory,
// the system directory, the 16-bit system directory, the Windows directory, then each entry of
// PATH. The current directory is left out on purpose, and so is every relative place (a PATH
// entry such as "." or "bin") that would lead back to it.
std::vector<std::wstring> javaCandidates(const JavaSearchPlaces& places);

// The first candidate that isFile accepts.
std::optional<std::wstring> findJava(const JavaSearchPlaces& places,
                                     const std::function<bool(const std::wstring&)>& isFile);
