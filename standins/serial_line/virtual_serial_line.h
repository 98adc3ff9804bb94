// Serial ports whose modem-status lines change on a script, on a virtual clock, for a plug-in
// DLL loaded in the test process. Wine's serial ports cannot raise modem-status events, so the
// DLL's port calls, its event waits, its sleeps and its performance counter are answered from
// here through its import table. Time moves only when the DLL waits or sleeps, so timings are
// exact and cost nothing. Each port's inputs are wired to its outputs as a test chooses.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "critical_section.h"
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

  // What an input line (CTS, DSR, DCD) of a port shows.
  enum class Wire { Off, On, FollowsDtr, FollowsRts };
  struct Wiring {  // all Off when value-initialised: no device
    Wire cts;
    Wire dsr;
    Wire dcd;
  };
  // A Vanta receiver: DTR looped back to CTS, RTS to DCD, DSR off while no signal comes.
  static constexpr Wiring kLoopBack{Wire::FollowsDtr, Wire::Off, Wire::FollowsRts};

  // A path the DLL can open, such as "\\.\COM5" or the bare "COM5"; any other path fails to
  // open. Every open of a port starts from the same settings, with DTR and RTS off.
  void addPort(const std::string& path, Wiring wiring = Wiring{});
  // The watched line changes at virtual time t.
  void edgeAt(int64_t t);
  // Runs action on the DLL's waiting thread when the clock reaches t.
  void at(int64_t t, std::function<void()> action);
  // Waits for communication events fail at once from now on.
  void failWaits() { failWaits_ = true; }

  int64_t now() const { return now_.load(); }

  struct StatusRead {
    std::string port;
    int64_t t;
    DWORD status;  // the MS_*_ON bits answered
  };
  struct Record {
    std::vector<std::string> opened;  // paths the DLL tried to open
    DWORD openFlags = 0;
    bool stateWritten = false;
    DCB stateBefore{};  // the settings a port has when opened
    DCB stateAfter{};   // the settings last written
    std::vector<DCB> statesWritten;
    std::vector<DWORD> sleeps;  // milliseconds of each Sleep
    std::vector<StatusRead> statusReads;
    DWORD eventMask = 0;
    int waitsStarted = 0;
    int waitsStartedWhilePending = 0;
    int eventWaits = 0;  // waits on the overlapped record's event
    int cancels = 0;
    bool portClosed = false;  // the port last opened
    int portsOpen = 0;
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
  mutable CriticalSection mutex_;
  std::atomic<int64_t> now_;
  int64_t lastScheduled_;
  struct Port {
    std::string path;
    Wiring wiring;
    bool open = false;
    DCB state{};
  };
  Port* port(HANDLE handle);
  static DWORD modemStatus(const Port& port);

  std::vector<Port> ports_;
  std::vector<int64_t> edges_;  // ascending
  std::vector<Action> actions_;  // ascending
  bool failWaits_ = false;
  bool pending_ = false;
  bool cancelled_ = false;
  OVERLAPPED* pendingOverlapped_ = nullptr;
  DWORD* pendingEvents_ = nullptr;
  HANDLE waitEvent_ = nullptr;
  Record record_;
};

}  // namespace serialline
