// What the stack's callback thread, the reader thread and nativeCloseDevice share about the one
// connection served at a time. Every field is read and written whole, as an atomic.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "critical_section.h"

namespace skyvane {

class ConnectionRecord {
 public:
  std::atomic<uint8_t> port{0};
  // The running reader's thread handle; whoever takes it out (the reader at its end, or
  // takeReader's caller) closes it.
  std::atomic<HANDLE> reader{nullptr};
  std::atomic<LONG> endRequest{0};

  // The running reader's read-request event; wake() never signals one the reader has closed.
  void publishReadEvent(HANDLE event) {
    std::lock_guard<CriticalSection> lock(eventLock_);
    readEvent_ = event;
  }
  void wake() {
    std::lock_guard<CriticalSection> lock(eventLock_);
    if (readEvent_) SetEvent(readEvent_);
  }

 private:
  CriticalSection eventLock_;
  HANDLE readEvent_ = nullptr;
};

ConnectionRecord& connection();

}  // namespace skyvane
