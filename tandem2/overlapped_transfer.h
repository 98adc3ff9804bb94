// One write or read at a time on a port opened for overlapped I/O, each with a time limit. An
// operation still pending when this object goes is cancelled and its completion awaited, so the
// system never writes into freed memory or a closed port's record.
#pragma once

#include <windows.h>

namespace kavrel {

class OverlappedTransfer {
 public:
  explicit OverlappedTransfer(HANDLE port);
  OverlappedTransfer(const OverlappedTransfer&) = delete;
  OverlappedTransfer& operator=(const OverlappedTransfer&) = delete;
  ~OverlappedTransfer();

  // True when the operation completed, at once or within timeoutMs. The buffer must outlive this
  // object when the operation is left pending.
  bool write(const void* bytes, DWORD size, DWORD timeoutMs);
  bool read(void* buffer, DWORD size, DWORD timeoutMs);

 private:
  bool finish(BOOL completedAtOnce, DWORD timeoutMs);
  void prepare();

  HANDLE port_;
  HANDLE signal_;  // auto-reset, the overlapped record's event
  OVERLAPPED overlapped_{};
  DWORD transferred_ = 0;
  bool pending_ = false;
};

}  // namespace kavrel
