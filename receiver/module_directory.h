// A program's directory, cut back from the full path of its executable.
#pragma once

#include <optional>
#include <string>

// The directory holding the file that modulePath names: the last element and the separator
// before it are removed, and a drive root keeps its backslash ("C:\\Kavrel.3.exe" gives "C:\\").
// Nothing when the path names no definite directory; the caller must then not start anything.
std::optional<std::wstring> moduleDirectory(const std::wstring& modulePath);
