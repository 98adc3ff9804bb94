// The ziro library's own module handle, recorded when it is loaded, in both processes.
#pragma once

#include <windows.h>

#include <string>

namespace ziro {

HMODULE ownModule();
// The library file's full path, however long.
std::string ownPath();

}  // namespace ziro
