// The btfunc.dll stand-in.
#include "btfunc_standin.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "critical_section.h"

namespace {

typedef void(__cdecl* ConnectionCallback)(DWORD, DWORD, BYTE, DWORD);

struct Stack {
  CriticalSection lock;
  BOOL initResult = TRUE;
  DWORD registerStatus = 1;
  ConnectionCallback callback = nullptr;
  int registeredEvent = -1;
  std::map<std::string, int> calls;
  std::map<DWORD, BYTE> ports;
  int misuses = 0;
  int callbacksInFlight = 0;
  bool holdConnectInfo = false;
  // Set when BT_UninitializeLibrary begins; a held BT_GetConnectInfo waits for it.
  HANDLE uninitialising = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

Stack& stack() {
  static Stack s;
  return s;
}

void count(const char* function) {
  std::lock_guard<CriticalSection> lock(stack().lock);
  ++stack().calls[function];
}

struct Notice {
  ConnectionCallback callback;
  BYTE status;
  DWORD connection;
};

void callbackEnded() {
  std::lock_guard<CriticalSection> lock(stack().lock);
  --stack().callbacksInFlight;
}

DWORD WINAPI notify(void* argument) {
  const Notice& n = *static_cast<const Notice*>(argument);
  n.callback(0x5AFE0001, 0x5AFE0002, n.status, n.connection);
  callbackEnded();
  return 0;
}

BOOL callBack(BYTE status, DWORD connection) {
  Notice notice{nullptr, status, connection};
  {
    std::lock_guard<CriticalSection> lock(stack().lock);
    notice.callback = stack().callback;
    if (notice.callback) ++stack().callbacksInFlight;
  }
  if (notice.callback == nullptr) return FALSE;
  HANDLE thread = CreateThread(nullptr, 0, &notify, &notice, 0, nullptr);
  if (thread == nullptr) {
    callbackEnded();
    return FALSE;
  }
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return TRUE;
}

}  // namespace

extern "C" {

BOOL __cdecl BT_InitializeLibrary(void) {
  count("BT_InitializeLibrary");
  std::lock_guard<CriticalSection> lock(stack().lock);
  return stack().initResult;
}

DWORD __cdecl BT_RegisterCallback(BYTE event, ConnectionCallback callback) {
  count("BT_RegisterCallback");
  std::lock_guard<CriticalSection> lock(stack().lock);
  stack().registeredEvent = event;
  if (stack().registerStatus == 1) stack().callback = callback;
  return stack().registerStatus;
}

DWORD __cdecl BT_GetConnectInfo(DWORD connection, DWORD*, DWORD*, DWORD*, DWORD* length, BYTE* parameters) {
  count("BT_GetConnectInfo");
  bool hold = false;
  {
    std::lock_guard<CriticalSection> lock(stack().lock);
    hold = stack().holdConnectInfo;
  }
  if (hold) WaitForSingleObject(stack().uninitialising, INFINITE);
  std::lock_guard<CriticalSection> lock(stack().lock);
  static const BYTE zeroes[8] = {};
  if (length == nullptr || *length != 8 || parameters == nullptr || std::memcmp(parameters, zeroes, 8) != 0) {
    ++stack().misuses;
    return 0;
  }
  parameters[4] = stack().ports[connection];
  return 1;
}

bool callbacksInFlight() {
  std::lock_guard<CriticalSection> lock(stack().lock);
  return stack().callbacksInFlight > 0;
}

// As a stack that joins its own threads: returns once no callback runs any more.
void __cdecl BT_UninitializeLibrary(void) {
  count("BT_UninitializeLibrary");
  {
    std::lock_guard<CriticalSection> lock(stack().lock);
    stack().callback = nullptr;
  }
  SetEvent(stack().uninitialising);
  while (callbacksInFlight()) Sleep(1);
}

void __cdecl StandIn_Reset(void) {
  std::lock_guard<CriticalSection> lock(stack().lock);
  stack().initResult = TRUE;
  stack().registerStatus = 1;
  stack().callback = nullptr;
  stack().registeredEvent = -1;
  stack().calls.clear();
  stack().ports.clear();
  stack().misuses = 0;
  stack().holdConnectInfo = false;
  ResetEvent(stack().uninitialising);
}

void __cdecl StandIn_HoldConnectInfo(BOOL hold) {
  std::lock_guard<CriticalSection> lock(stack().lock);
  stack().holdConnectInfo = hold != FALSE;
  ResetEvent(stack().uninitialising);
}

void __cdecl StandIn_SetInitResult(BOOL result) {
  std::lock_guard<CriticalSection> lock(stack().lock);
  stack().initResult = result;
}

void __cdecl StandIn_SetRegisterStatus(DWORD status) {
  std::lock_guard<CriticalSection> lock(stack().lock);
  stack().registerStatus = status;
}

BOOL __cdecl StandIn_Connect(DWORD connection, BYTE port) {
  {
    std::lock_guard<CriticalSection> lock(stack().lock);
    stack().ports[connection] = port;
  }
  return callBack(1, connection);
}

BOOL __cdecl StandIn_Signal(BYTE status, DWORD connection) { return callBack(status, connection); }

int __cdecl StandIn_Calls(const char* function) {
  std::lock_guard<CriticalSection> lock(stack().lock);
  auto found = stack().calls.find(function);
  return found == stack().calls.end() ? 0 : found->second;
}

int __cdecl StandIn_RegisteredEvent(void) {
  std::lock_guard<CriticalSection> lock(stack().lock);
  return stack().registeredEvent;
}

int __cdecl StandIn_ConnectInfoMisuses(void) {
  std::lock_guard<CriticalSection> lock(stack().lock);
  return stack().misuses;
}
}
