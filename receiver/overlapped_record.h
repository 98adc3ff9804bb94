// The overlapped record of one operation at a time on a port, with its auto-reset event. An
// operation still pending when the record goes is cancelled and its completion awaited, so the
// system never writes into freed memory or the record of a closed port.
#pragma once

#include <windows.h>

namespace kavrel {

class OverlappedRecord {
 public:
  explicit OverlappedRecord(HANDLE port);
  OverlappedRecord(const OverlappedRecord&) = delete;
  OverlappedRecord& operator=(const OverlappedRecord&) = delete;
  ~OverlappedRecord();

  // A clean record for the next operation.
  OVERLAPPED* prepare();
  // Waits at most timeoutMs for the operation's event.
  DWORD wait(DWORD timeoutMs) const { return WaitForSingleObject(signal_, timeoutMs); }

  HANDLE port() const { return port_; }
  bool usable() const { return signal_ != nullptr; }
  bool pending = false;  // an operation was started and has not been seen to complete

 private:
  HANDLE port_;
  HANDLE signal_;
  OVERLAPPED overlapped_{};
};

}  // namespace kavrel
