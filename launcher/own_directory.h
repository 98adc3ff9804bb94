// Kavrel.3's own directory as the platform reports it.
#pragma once

#include <optional>
#include <string>

// Complete however long the path is, or nothing: never a cut-off directory.
std::optional<std::wstring> ownDirectory();
