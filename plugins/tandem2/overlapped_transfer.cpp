// Overlapped writes and reads with time limits.
#include "overlapped_transfer.h"

namespace kavrel {

bool OverlappedTransfer::write(const void* bytes, DWORD size, DWORD timeoutMs) {
  if (record_.pending || !record_.usable()) return false;
  OVERLAPPED* overlapped = record_.prepare();
  return finish(WriteFile(record_.port(), bytes, size, &transferred_, overlapped), timeoutMs);
}

bool OverlappedTransfer::read(void* buffer, DWORD size, DWORD timeoutMs) {
  if (record_.pending || !record_.usable()) return false;
  OVERLAPPED* overlapped = record_.prepare();
  return finish(ReadFile(record_.port(), buffer, size, &transferred_, overlapped), timeoutMs);
}

bool OverlappedTransfer::finish(BOOL completedAtOnce, DWORD timeoutMs) {
  // Data already at hand completes the call at once, without ERROR_IO_PENDING: that is success.
  if (completedAtOnce) return true;
  if (GetLastError() != ERROR_IO_PENDING) return false;
  record_.pending = true;
  if (record_.wait(timeoutMs) != WAIT_OBJECT_0) return false;
  record_.pending = false;
  return true;
}

}  // namespace kavrel
