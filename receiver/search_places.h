// The places of a search by file name, and the test for a file there, as this machine has them.
#pragma once

#include <string>

#include "search_folders.h"

namespace kavrel {

SearchPlaces searchPlaces(const std::wstring& programDirectory);

bool isExistingFile(const std::wstring& path);

}  // namespace kavrel
