// Overlapped writes and reads with time limits.
#include "overlapped_transfer.h"

namespace kavrel {

OverlappedTransfer::OverlappedTransfer(HANDLE port)
    : port_(port), signal_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

OverlappedTransfer::~OverlappedTransfer() {
  if (pending_) {
    CancelIo(port_);
    DWORD ignored = 0;
    GetOverlappedResult(port_, &overlapped_, &ignored, TRUE);
  }
  if (signal_) CloseHandle(signal_);
}

void OverlappedTransfer::prepare() {
  overlapped_ = OVERLAPPED{};
  overlapped_.hEvent = signal_;
  transferred_ = 0;
}

bool OverlappedTransfer::write(const void* bytes, DWORD size, DWORD timeoutMs) {
  if (pending_ || !signal_) return false;
  prepare();
  return finish(WriteFile(port_, bytes, size, &transferred_, &overlapped_), timeoutMs);
}

bool OverlappedTransfer::read(void* buffer, DWORD size, DWORD timeoutMs) {
  if (pending_ || !signal_) return false;
  prepare();
  return finish(ReadFile(port_, buffer, size, &transferred_, &overlapped_), timeoutMs);
}

bool OverlappedTransfer::finish(BOOL completedAtOnce, DWORD timeoutMs) {
  // Data already at hand completes the call at once, without ERROR_IO_PENDING: that is success.
  if (completedAtOnce) return true;
  if (GetLastError() != ERROR_IO_PENDING) return false;
  pending_ = true;
  if (WaitForSingleObject(signal_, timeoutMs) != WAIT_OBJECT_0) return false;
  pending_ = false;
  return true;
}

}  // namespace kavrel
