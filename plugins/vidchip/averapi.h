// The AVerMedia tuners' library averapi.dll, imported at load time under its plain names.
#pragma once

#include <cstdint>

extern "C" {
__declspec(dllimport) int32_t __cdecl AVER_HWInit();
__declspec(dllimport) int32_t __cdecl AVER_GetRemoteData(uint8_t* keyByte);
__declspec(dllimport) int32_t __cdecl AVER_Free();
}
