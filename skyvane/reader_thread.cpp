// The connection's reader thread.
#include "reader_thread.h"

#include <windows.h>

#include <cstdio>

#include "connection_record.h"
#include "diagnostics.h"
#include "pending_exception.h"
#include "stack_status.h"

namespace skyvane {
namespace {

using kavrel::printDiagnostic;

bool endRequested() { return connection().endRequest.load() != 0; }

// The reader takes its own handle out of the record and closes it, unless endReader took it first
// and waits on it.
void forgetOwnHandle() {
  HANDLE self = connection().reader.exchange(nullptr);
  if (self) CloseHandle(self);
}

void configureLine(HANDLE port) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(port, &dcb);
  dcb.BaudRate = CBR_115200;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  SetCommState(port, &dcb);
}

void readKeys(JNIEnv* env, const JavaTarget& java, HANDLE port) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (event == nullptr) return;
  connection().publishReadEvent(event);
  OVERLAPPED request{};
  unsigned char buffer[1] = {0};
  bool pending = false;
  while (!endRequested()) {
    request = OVERLAPPED{};
    request.hEvent = event;
    if (!ReadFile(port, buffer, 1, nullptr, &request)) {
      if (GetLastError() == ERROR_IO_PENDING) {
        pending = true;
        // A close that came before ReadFile reset the event has set the end request already.
        while (!HasOverlappedIoCompleted(&request) && !endRequested()) WaitForSingleObject(event, INFINITE);
        pending = !HasOverlappedIoCompleted(&request);
      } else {
        DWORD errors = 0;
        ClearCommError(port, &errors, nullptr);
      }
    }
    if (!pending && buffer[0] != 0) {
      const int32_t code = keyCode(buffer[0]);
      printDiagnostic("signal %d\n", static_cast<int>(code));
      env->CallIntMethod(java.receiver, java.putEvent, static_cast<jint>(code), JNI_FALSE);
      kavrel::SettlePendingException(env);
      buffer[0] = 0;
    }
  }
  // The buffer and the request are this thread's own: a read still pending must end first.
  if (pending) {
    CancelIo(port);
    while (!HasOverlappedIoCompleted(&request)) WaitForSingleObject(event, 10);
  }
  connection().publishReadEvent(nullptr);
  CloseHandle(event);
}

DWORD WINAPI readerMain(void* argument) {
  const JavaTarget& java = *static_cast<const JavaTarget*>(argument);
  JNIEnv* env = nullptr;
  if (java.vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
    forgetOwnHandle();
    return 0;
  }
  char device[16];
  std::snprintf(device, sizeof device, "\\\\.\\COM%d", static_cast<int>(connection().port.load()));
  HANDLE port = CreateFileA(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  printDiagnostic("create file error: %d\n ", static_cast<int>(GetLastError()));
  if (port == INVALID_HANDLE_VALUE) {
    connection().port.store(0);
    connection().endRequest.store(0);
    printDiagnostic("INVALID_HANDLE_VALUE\n");
  } else {
    configureLine(port);
    readKeys(env, java, port);
    CloseHandle(port);
  }
  java.vm->DetachCurrentThread();
  forgetOwnHandle();
  return 0;
}

}  // namespace

ConnectionRecord& connection() {
  static ConnectionRecord record;
  return record;
}

void startReader(const JavaTarget* target, uint8_t port) {
  connection().endRequest.store(0);
  connection().port.store(port);
  HANDLE thread = CreateThread(nullptr, 0, &readerMain, const_cast<JavaTarget*>(target), 0, nullptr);
  if (thread) connection().reader.store(thread);
}

void endReader() {
  HANDLE reader = connection().reader.exchange(nullptr);
  connection().endRequest.store(1);
  connection().wake();
  if (reader) {
    WaitForSingleObject(reader, INFINITE);
    CloseHandle(reader);
  }
}

}  // namespace skyvane
