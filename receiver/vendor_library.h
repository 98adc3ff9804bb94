// Loads a vendor library by its file name from the folders where its maker installs it or the
// user copies it (beside the plug-in), never from the current directory as such, and without
// changing how the rest of the process finds libraries.
#pragma once

#include <windows.h>

namespace kavrel {

// The module, or null when no folder holds a library of that name that loads.
HMODULE loadVendorLibrary(const char* fileName);

}  // namespace kavrel
