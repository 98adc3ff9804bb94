// The hidden window in the application's process to which the utility's copy posts each key.
#pragma once

#include <windows.h>

namespace ziro {

// Registers the class (a box with the error number when that fails, as on a second run) and
// creates the window (a box when that fails); null when there is no window.
HWND createHookWindow();

}  // namespace ziro
