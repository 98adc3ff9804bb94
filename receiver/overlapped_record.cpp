// The overlapped record of one operation at a time on a port.
#include "overlapped_record.h"

namespace kavrel {

OverlappedRecord::OverlappedRecord(HANDLE port) : port_(port), signal_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

OverlappedRecord::~OverlappedRecord() {
  if (pending) {
    CancelIo(port_);
    DWORD ignored = 0;
    GetOverlappedResult(port_, &overlapped_, &ignored, TRUE);
  }
  if (signal_) CloseHandle(signal_);
}

OVERLAPPED* OverlappedRecord::prepare() {
  overlapped_ = OVERLAPPED{};
  overlapped_.hEvent = signal_;
  return &overlapped_;
}

}  // namespace kavrel
