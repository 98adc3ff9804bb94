// A stand-in for the Skyvane stack's btfunc.dll, scripted by the test: it answers initialisation
// and registration as told, and calls the registered connection callback from a thread of its own.
// BT_UninitializeLibrary returns only when no callback runs any more, as stacks that join their
// callback threads do.
#pragma once

#include <windows.h>

extern "C" {

// Back to the start: initialisation succeeds, registration answers 1, no callback, no calls,
// nothing held.
void __cdecl StandIn_Reset(void);
void __cdecl StandIn_SetInitResult(BOOL result);
void __cdecl StandIn_SetRegisterStatus(DWORD status);
// While held, BT_GetConnectInfo returns only once BT_UninitializeLibrary has begun: a connection
// whose callback is under way when the plug-in closes.
void __cdecl StandIn_HoldConnectInfo(BOOL hold);
// A device connects on COM<port> under the given connection handle: the callback gets status 1
// on a thread of the stand-in's own; returns when the callback has returned, FALSE when no
// callback is registered.
BOOL __cdecl StandIn_Connect(DWORD connection, BYTE port);
// The callback gets status (3: the device went) for the connection, as above.
BOOL __cdecl StandIn_Signal(BYTE status, DWORD connection);
// How often the plug-in called one of the four BT_ functions, by name.
int __cdecl StandIn_Calls(const char* function);
// The event number of the last registration.
int __cdecl StandIn_RegisteredEvent(void);
// BT_GetConnectInfo calls whose length was not 8 or whose parameter block was not zeroed.
int __cdecl StandIn_ConnectInfoMisuses(void);
}
