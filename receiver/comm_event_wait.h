// Overlapped waits for a serial port's communication events. A wait that times out stays in
// force for the next call; a wait still pending when this object goes is cancelled and its
// completion awaited, so the system never writes into freed memory.
#pragma once

#include <windows.h>

namespace kavrel {

class CommEventWait {
 public:
  enum class Outcome { Event, Quiet, Failed };

  explicit CommEventWait(HANDLE port);
  CommEventWait(const CommEventWait&) = delete;
  CommEventWait& operator=(const CommEventWait&) = delete;
  ~CommEventWait();

  // Waits at most timeoutMs for one of the events of the port's mask.
  Outcome wait(DWORD timeoutMs);

 private:
  HANDLE port_;
  HANDLE signal_;  // auto-reset, the overlapped record's event
  OVERLAPPED overlapped_{};
  DWORD events_ = 0;
  bool pending_ = false;
};

}  // namespace kavrel
