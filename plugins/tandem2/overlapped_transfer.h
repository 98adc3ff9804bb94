// One write or read at a time on a port opened for overlapped I/O, each with a time limit. An
// operation still pending when this object goes is cancelled and its completion awaited, so the
// system never writes into freed memory or a closed port's record.
#pragma once

#include <windows.h>

#include "overlapped_record.h"

namespace kavrel {

class OverlappedTransfer {
 public:
  explicit OverlappedTransfer(HANDLE port) : record_(port) {}

  // True when the operation completed, at once or within timeoutMs. The buffer must outlive this
  // object when the operation is left pending.
  bool write(const void* bytes, DWORD size, DWORD timeoutMs);
  bool read(void* buffer, DWORD size, DWORD timeoutMs);

 private:
  bool finish(BOOL completedAtOnce, DWORD timeoutMs);

  OverlappedRecord record_;
  DWORD transferred_ = 0;
};

}  // namespace kavrel
