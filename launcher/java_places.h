// The places of the java.exe search, and the test for a file there, as this machine has them.
#pragma once

#include <string>

#include "java_search.h"

JavaSearchPlaces javaSearchPlaces(const std::wstring& moduleDirectory);

bool isExistingFile(const std::wstring& path);
