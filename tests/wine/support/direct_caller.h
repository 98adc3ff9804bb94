/* The direct interface of a pcikeys DLL as a Windows program in C uses it: found by name, and
   Start run on a thread of the program's own that ends a while after Start returns. */
#ifndef DIRECT_CALLER_H
#define DIRECT_CALLER_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int(WINAPI* RemoteCodeCallback)(int code, int repeat);

struct DirectInterface {
  int(WINAPI* Start)(RemoteCodeCallback callback);
  int(WINAPI* Stop)(void);
  int(WINAPI* GetLastCode)(void);
  int(WINAPI* SetRepeatGap)(int ms);
  int(WINAPI* SetCallBackFrequency)(int ms);
};

/* 1 when the DLL exports all five functions under their plain names. */
int findDirectInterface(HMODULE dll, struct DirectInterface* api);

struct ReceivingThread {
  const struct DirectInterface* api;
  RemoteCodeCallback callback;
  DWORD lingerMs;              /* how long the thread lives on once Start has returned */
  volatile LONG startReturned;
  volatile LONG startResult;
  volatile LONG ended;         /* set as the last thing the thread does */
};

/* The thread's handle; the thread calls Start at once. */
HANDLE beginReceivingThread(struct ReceivingThread* receiving);

#ifdef __cplusplus
}
#endif

#endif
