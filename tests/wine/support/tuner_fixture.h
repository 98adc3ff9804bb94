// A shipped pcikeys DLL loaded from dist/ on a tuner machine of stand-ins, with its direct
// interface, a recorder of the codes it calls back, its standard output and its boxes.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "box_watcher.h"
#include "direct_caller.h"
#include "plugin_library.h"
#include "stdout_capture.h"
#include "tuner_machine.h"

namespace wine_tests {

// What the recording callback got: the code, the repeat flag and the system time of the call.
struct CodeDelivery {
  int code;
  int repeat;
  uint64_t systemTime;  // after TunerMachine::kStart
  DWORD thread;
  bool operator==(const CodeDelivery& o) const { return code == o.code && repeat == o.repeat && systemTime == o.systemTime; }
};
std::ostream& operator<<(std::ostream& out, const CodeDelivery& d);

class TunerFixture {
 public:
  explicit TunerFixture(const std::string& file);
  ~TunerFixture();

  static constexpr uint64_t ms(uint64_t n) { return tunercard::TunerMachine::ms(n); }

  // The callback that records what it gets.
  static int WINAPI recordCode(int code, int repeat);
  std::vector<CodeDelivery> deliveries() const;

  struct Run {
    int startResult = -1;
    bool startReturnedByItself = false;  // without Stop: the start sequence failed
    int lastCodeWhileRunning = -1;       // GetLastCode before Stop
    int stopResult = -1;
    bool threadEndedWhenStopReturned = false;
    int lastCodeAfterStop = -1;
  };
  // Start on a receiving thread of a C caller; once the clock holds (or Start has returned by
  // itself), Stop from this thread.
  Run startThenStop(RemoteCodeCallback callback = &TunerFixture::recordCode, DWORD lingerMs = 100);

  PluginLibrary dll;
  tunercard::TunerMachine machine;
  DirectInterface api{};
};

// The system's text for an error, as a box shows it.
std::wstring systemText(DWORD error);

}  // namespace wine_tests
