// Overlapped waits for a serial port's communication events. A wait that times out stays in
// force for the next call; one still pending at the end is cancelled and awaited.
#pragma once

#include <windows.h>

#include "overlapped_record.h"

namespace kavrel {

class CommEventWait {
 public:
  enum class Outcome { Event, Quiet, Failed };

  explicit CommEventWait(HANDLE port) : record_(port) {}

  // Waits at most timeoutMs for one of the events of the port's mask.
  Outcome wait(DWORD timeoutMs);

 private:
  OverlappedRecord record_;
  DWORD events_ = 0;
};

}  // namespace kavrel
