// A serial port whose modem-status lines change on a script, on a virtual clock, for a plug-in
// DLL loaded in the test process. Wine's serial ports cannot raise modem-status events, so the
// DLL's port calls, its event waits and its performance counter are answered from here through
// its import table. Time moves only when the DLL waits, so timings are exact and cost nothing.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "import_patch.h"

namespace serialline {

class VirtualSerialLine {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t ms(double n) { return static_cast<int64_t>(n * 10'000); }
  static constexpr int64_t us(double n) { return static_cast<int64_t>(n * 10); }

  // Takes over plugin's port, wait and counter calls until destroyed. One at a time.
  VirtualSerialLine(HMODULE plugin, int64_t start = ms(3'600'000));
  ~VirtualSerialLine();
  VirtualSerialLine(const VirtualSerialLine&) = delete;
  VirtualSerialLine& operator=(const VirtualSerialLine&) = delete;

  // A device path the DLL can open, such as "\\.\COM5"; any other path fails to open.
  void addPort(const std::string& devicePath);
  // The watched line changes at virtual time t.
  void edgeAt(int64_t t);
  // Runs action on the DLL's waiting thread when the clock reaches t.
  void at(int64_t t, std::function<void()> action);
  // Waits for communication events fail at once from now on.
  void failWaits() { failWaits_ = true; }

  int64_t now() const { return now_.load(); }

  struct Record {
    std::vector<std::string> opened;  // device paths the DLL tried to open
    DWORD openFlags = 0;
    bool stateWritten = false;
    DCB stateBefore{};  // what GetCommState answered
    DCB stateAfter{};
    DWORD eventMask = 0;
    int waitsStarted = 0;
    int waitsStartedWhilePending = 0;
    int eventWaits = 0;  // waits on the overlapped record's event
    int cancels = 0;
    bool portClosed = false;
    bool closedWithWaitPending = false;
  };
  Record record() const;

 private:
  struct Action {
    int64_t t;
    std::function<void()> run;
  };
  friend struct Stubs;

  int64_t horizon() const;

  ImportPatch patch_;
  mutable std::recursive_mutex mutex_;
  std::atomic<int64_t> now_;
  int64_t lastScheduled_;
  std::vector<std::string> ports_;
  std::vector<int64_t> edges_;  // ascending
  std::vector<Action> actions_;  // ascending
  bool failWaits_ = false;
  bool open_ = false;
  bool pending_ = false;
  bool cancelled_ = false;
  OVERLAPPED* pendingOverlapped_ = nullptr;
  DWORD* pendingEvents_ = nullptr;
  HANDLE waitEvent_ = nullptr;
  Record record_;
};

}  // namespace serialline
