// Overlapped waits for a serial port's communication events.
#include "comm_event_wait.h"

namespace kavrel {

CommEventWait::Outcome CommEventWait::wait(DWORD timeoutMs) {
  // Starting a second wait on a record still in use is not allowed; the pending one serves.
  if (!record_.pending) {
    OVERLAPPED* overlapped = record_.prepare();
    events_ = 0;
    record_.pending = WaitCommEvent(record_.port(), &events_, overlapped) || GetLastError() == ERROR_IO_PENDING;
  }
  switch (record_.wait(timeoutMs)) {
    case WAIT_OBJECT_0:
      record_.pending = false;
      return Outcome::Event;
    case WAIT_TIMEOUT:
      return Outcome::Quiet;
    default:
      return Outcome::Failed;
  }
}

}  // namespace kavrel
