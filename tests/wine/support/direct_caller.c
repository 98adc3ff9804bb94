/* A C program's use of the direct interface. */
#include "direct_caller.h"

int findDirectInterface(HMODULE dll, struct DirectInterface* api) {
  api->Start = (int(WINAPI*)(RemoteCodeCallback))GetProcAddress(dll, "Start");
  api->Stop = (int(WINAPI*)(void))GetProcAddress(dll, "Stop");
  api->GetLastCode = (int(WINAPI*)(void))GetProcAddress(dll, "GetLastCode");
  api->SetRepeatGap = (int(WINAPI*)(int))GetProcAddress(dll, "SetRepeatGap");
  api->SetCallBackFrequency = (int(WINAPI*)(int))GetProcAddress(dll, "SetCallBackFrequency");
  return api->Start && api->Stop && api->GetLastCode && api->SetRepeatGap && api->SetCallBackFrequency;
}

static DWORD WINAPI receive(void* context) {
  struct ReceivingThread* receiving = (struct ReceivingThread*)context;
  const int result = receiving->api->Start(receiving->callback);
  InterlockedExchange(&receiving->startResult, result);
  InterlockedExchange(&receiving->startReturned, 1);
  Sleep(receiving->lingerMs);
  InterlockedExchange(&receiving->ended, 1);
  return 0;
}

HANDLE beginReceivingThread(struct ReceivingThread* receiving) {
  return CreateThread(NULL, 0, receive, receiving, 0, NULL);
}
