// The four functions of the Bluetooth stack's library btfunc.dll that skyvane calls, all cdecl.
#pragma once

#include <windows.h>

extern "C" {

// Called by the stack's own thread when a remote device connects (status 1) or goes (status 3).
typedef void(__cdecl* BtConnectionCallback)(DWORD unused1, DWORD unused2, BYTE status, DWORD connection);

BOOL __cdecl BT_InitializeLibrary(void);
DWORD __cdecl BT_RegisterCallback(BYTE event, BtConnectionCallback callback);
// parameters (8 bytes) receives the connection's COM port number in its byte 4.
DWORD __cdecl BT_GetConnectInfo(DWORD connection, DWORD* unused1, DWORD* unused2, DWORD* unused3, DWORD* length,
                                BYTE* parameters);
void __cdecl BT_UninitializeLibrary(void);
}

namespace skyvane {
// The event number under which the connection callback is registered.
inline constexpr BYTE kConnectionEvent = 3;
inline constexpr int kPortNumberOffset = 4;
}  // namespace skyvane
