// The connection's reader thread.
#include "reader_thread.h"

#include <windows.h>

#include <cstdio>
#include <memory>

#include "connection_record.h"
#include "diagnostics.h"
#include "pending_exception.h"
#include "stack_status.h"
#include "unique_handle.h"

namespace skyvane {
namespace {

using kavrel::printDiagnostic;

// How long a cancelled read may take to complete before the port is closed under it: some
// virtual COM port drivers complete a pending read only when its handle closes, not on cancel.
constexpr DWORD kCancelledReadGraceMs = 500;
// The wait between two looks at a read that is ending; its event may have been spent on a wake-up.
constexpr DWORD kEndingReadPollMs = 10;

bool endRequested() { return connection().endRequest.load() != 0; }

// The reader takes its own handle out of the record and closes it, unless someone took it first
// to end the reader and wait on it.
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

// The request, its event and the buffer belong to this thread, so a read still pending must
// complete before they go. Cancel ends it on most ports; where it does not within the grace, the
// port is closed, which completes every read on it. Only then is the completion awaited as long as
// it takes.
void endPendingRead(kavrel::UniqueHandle& port, const OVERLAPPED& request) {
  CancelIo(port.get());
  const DWORD cancelled = GetTickCount();
  while (!HasOverlappedIoCompleted(&request) && GetTickCount() - cancelled < kCancelledReadGraceMs)
    WaitForSingleObject(request.hEvent, kEndingReadPollMs);
  if (!HasOverlappedIoCompleted(&request)) port.close();
  while (!HasOverlappedIoCompleted(&request)) WaitForSingleObject(request.hEvent, kEndingReadPollMs);
}

void readKeys(JNIEnv* env, const JavaTarget& java, kavrel::UniqueHandle& port) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (event == nullptr) return;
  connection().publishReadEvent(event);
  OVERLAPPED request{};
  unsigned char buffer[1] = {0};
  bool pending = false;
  while (!endRequested()) {
    request = OVERLAPPED{};
    request.hEvent = event;
    if (!ReadFile(port.get(), buffer, 1, nullptr, &request)) {
      if (GetLastError() == ERROR_IO_PENDING) {
        pending = true;
        // A close that came before ReadFile reset the event has set the end request already.
        while (!HasOverlappedIoCompleted(&request) && !endRequested()) WaitForSingleObject(event, INFINITE);
        pending = !HasOverlappedIoCompleted(&request);
      } else {
        DWORD errors = 0;
        ClearCommError(port.get(), &errors, nullptr);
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
  if (pending) endPendingRead(port, request);
  connection().publishReadEvent(nullptr);
  CloseHandle(event);
}

DWORD WINAPI readerMain(void* argument) {
  const std::unique_ptr<JavaTarget> java(static_cast<JavaTarget*>(argument));
  JNIEnv* env = nullptr;
  if (java->vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
    forgetOwnHandle();
    return 0;
  }
  char device[16];
  std::snprintf(device, sizeof device, "\\\\.\\COM%d", static_cast<int>(connection().port.load()));
  kavrel::UniqueHandle port(CreateFileA(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
  printDiagnostic("create file error: %d\n ", static_cast<int>(GetLastError()));
  if (!port) {
    connection().port.store(0);
    connection().endRequest.store(0);
    printDiagnostic("INVALID_HANDLE_VALUE\n");
  } else {
    configureLine(port.get());
    readKeys(env, *java, port);
    port.close();
  }
  java->vm->DetachCurrentThread();
  forgetOwnHandle();
  return 0;
}

}  // namespace

ConnectionRecord& connection() {
  static ConnectionRecord record;
  return record;
}

void startReader(const JavaTarget& target, uint8_t port) {
  connection().endRequest.store(0);
  connection().port.store(port);
  auto* java = new JavaTarget(target);  // the reader's own, deleted when it ends
  HANDLE thread = CreateThread(nullptr, 0, &readerMain, java, 0, nullptr);
  if (thread == nullptr) {
    delete java;
    return;
  }
  connection().reader.store(thread);
}

HANDLE takeReader() { return connection().reader.exchange(nullptr); }

void endReader(HANDLE reader) {
  connection().endRequest.store(1);
  connection().wake();
  if (reader) {
    WaitForSingleObject(reader, INFINITE);
    CloseHandle(reader);
  }
}

}  // namespace skyvane
