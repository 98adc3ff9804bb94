// The direct interface's callback: a key code (0 to 255) and the repeat flag (1 or 0); its
// result is ignored.
#pragma once

#include <windows.h>

typedef int(WINAPI* RemoteCodeCallback)(int code, int repeat);
