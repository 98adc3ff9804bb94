// The Norvik tuners' library DWUSBAPI.dll, imported at load time. It exports its functions, each
// int __stdcall f(void), only under the names the usual C++ compiler of the platform gives that
// signature; the import library (dwusbapi.def) binds these declarations to those names.
#pragma once

#include <cstdint>

extern "C" {
__declspec(dllimport) int32_t __stdcall DW_InitDevCtl();
__declspec(dllimport) int32_t __stdcall DW_InitRCCtl();
__declspec(dllimport) int32_t __stdcall DW_ReadRCKey();
}
