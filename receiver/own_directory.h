// The directory of the running program (Kavrel.3, or the Java runtime that loaded a plug-in), and
// of the module this code is linked into (a plug-in's own folder), as the platform reports them.
#pragma once

#include <optional>
#include <string>

// Complete however long the path is, or nothing: never a cut-off directory.
std::optional<std::wstring> ownDirectory();

// The folder the DLL or program holding this code was loaded from; complete or nothing, as above.
std::optional<std::wstring> linkedModuleDirectory();
