// The directory of the running program (Kavrel.3, or the Java runtime that loaded a plug-in) as
// the platform reports it.
#pragma once

#include <optional>
#include <string>

// Complete however long the path is, or nothing: never a cut-off directory.
std::optional<std::wstring> ownDirectory();
