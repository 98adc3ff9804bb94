// Overlapped waits for a serial port's communication events.
#include "comm_event_wait.h"

namespace kavrel {

CommEventWait::CommEventWait(HANDLE port) : port_(port), signal_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CommEventWait::~CommEventWait() {
  if (pending_) {
    CancelIo(port_);
    DWORD ignored = 0;
    GetOverlappedResult(port_, &overlapped_, &ignored, TRUE);
  }
  if (signal_) CloseHandle(signal_);
}

CommEventWait::Outcome CommEventWait::wait(DWORD timeoutMs) {
  // Starting a second wait on a record still in use is not allowed; the pending one serves.
  if (!pending_) {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = signal_;
    events_ = 0;
    pending_ = WaitCommEvent(port_, &events_, &overlapped_) || GetLastError() == ERROR_IO_PENDING;
  }
  switch (WaitForSingleObject(signal_, timeoutMs)) {
    case WAIT_OBJECT_0:
      pending_ = false;
      return Outcome::Event;
    case WAIT_TIMEOUT:
      return Outcome::Quiet;
    default:
      return Outcome::Failed;
  }
}

}  // namespace kavrel
