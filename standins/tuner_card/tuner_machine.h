// A computer with tuner cards and the Kavrel driver, for a pcikeys DLL loaded in the test
// process: its device-setup, configuration-manager, device-control, system-time and wait calls
// are answered from here through its import table, as a test scripts them. The driver holds a
// small register file; a rising rescan bit latches the remote's input into the status dword.
// The system time is virtual: it moves 20 ms whenever the DLL waits 20 ms, until the script
// holds the clock; then waits are real, so a test can stop the receiver from its own thread.
#pragma once

#include <windows.h>
#include <cfgmgr32.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "import_patch.h"

namespace tunercard {

struct MemoryRange {
  uint64_t base;
  uint64_t end;
};

struct Resources {
  std::vector<MemoryRange> memory;
  std::vector<uint32_t> interrupts;
};

struct Device {
  std::vector<std::string> hardwareIds;
  std::vector<std::string> compatibleIds;
  ULONG status = 0x0180200A;  // started, driver loaded
  ULONG problem = 0;
  std::optional<Resources> allocated;
  std::optional<Resources> forced;
  std::optional<Resources> boot;
};

// A started SAA7134 card with one memory range and one interrupt in its allocated configuration.
Device saa7134Card(uint64_t memoryBase, uint32_t interrupt, const char* hardwareId = "PCI\\VEN_1131&DEV_7134&SUBSYS_01385168&REV_01");

enum class DriverInterface { Present, Absent, ClassCannotBeListed };

class TunerMachine {
 public:
  static constexpr uint64_t kStart = 132'000'000'000'000'000ull;  // system time at the start, 2019
  static constexpr uint64_t ms(uint64_t n) { return n * 10'000; }
  static constexpr uint32_t kRescanRegister = 0x1B3;
  static constexpr uint8_t kRescanOtherBits = 0x25;  // bits of the rescan register besides the rescan bit
  static constexpr const char* kDriverPath = "\\\\?\\root#kavrel#0000#{535cae3d-a1a4-4320-b1f7-1f65ec5dde5c}";

  explicit TunerMachine(HMODULE plugin);
  ~TunerMachine();
  TunerMachine(const TunerMachine&) = delete;
  TunerMachine& operator=(const TunerMachine&) = delete;

  // Set up before the DLL runs.
  std::vector<Device> devices;
  DriverInterface driverInterface = DriverInterface::Present;
  DWORD openError = 0;  // CreateFileA of the driver's device fails with this, when not 0
  DWORD mapError = 0;   // the map request fails with this, when not 0
  bool keepRequests = true;  // whether record() lists every register request; a soak run turns it off

  // The dword that a rising rescan bit loads with the remote's input.
  void latchInto(uint32_t dwordIndex) { latchIndex_ = dwordIndex; }
  // From virtual time t (after kStart) the remote's input is value.
  void remoteAt(uint64_t t, uint32_t value);
  // Runs action on the DLL's thread, inside its wait, when the virtual time reaches t.
  void at(uint64_t t, std::function<void()> action);
  // Register reads and writes fail with error, from now until set to 0 (0: they succeed).
  void failReads(DWORD error) { readError_ = error; }
  void failWrites(DWORD error) { writeError_ = error; }
  // The system clock jumps by delta (negative: back); the virtual time goes on as before.
  void moveSystemClock(int64_t delta) { clockOffset_ += delta; }
  // From virtual time t waits are real and the clock stands still.
  void holdFrom(uint64_t t) {
    ResetEvent(held_);
    holdAt_ = kStart + t;
  }
  // Waits (really) until the DLL has first waited at the hold; false after timeoutMs.
  bool waitForHold(DWORD timeoutMs = 30'000) const;

  uint64_t virtualNow() const { return now_.load(); }
  uint64_t systemTime() const { return now_.load() + static_cast<uint64_t>(clockOffset_.load()); }

  struct Request {
    DWORD code;
    uint32_t address;  // byte address (dword reads: four times the index)
    uint32_t value;    // written, or read
    bool ok;
    uint64_t t;
  };
  struct Record {
    int allDeviceSets = 0;        // SetupDiGetClassDevsExA
    int interfaceSets = 0;        // SetupDiGetClassDevsA
    int setsOpen = 0;
    std::vector<uint32_t> idListOffers;  // bytes offered to each ID-list read
    std::vector<std::string> configurationsHandedOut;  // "allocated", "forced", "boot", per device read
    int logConfsOpen = 0;
    int resDesOpen = 0;
    std::vector<std::string> faults;  // what a real system would have refused
    int driverOpens = 0;
    int driverCloses = 0;
    bool driverOpen = false;
    std::vector<std::vector<uint32_t>> maps;  // each map request's three dwords
    std::vector<Request> requests;            // register requests in order
    int waits = 0;
    int waitsEndedBySignal = 0;
    int requestsAfterStop = 0;  // register requests after a wait ended by its event
  };
  Record record() const;
  uint8_t registerByte(uint32_t address) const;

  friend struct DeviceTreeStubs;
  friend struct DriverStubs;

 private:
  struct Step {
    uint64_t t;
    uint32_t value;
  };
  struct Action {
    uint64_t t;
    std::function<void()> run;
  };
  struct OpenConfiguration {
    size_t device;
    const Resources* resources;
  };
  struct OpenDescriptor {
    size_t device;
    const Resources* resources;
    RESOURCEID type;
    size_t position;
  };

  uint32_t remoteInput() const;
  void fault(const std::string& what);

  serialline::ImportPatch patch_;
  mutable std::recursive_mutex mutex_;
  std::atomic<uint64_t> now_{kStart};
  std::atomic<int64_t> clockOffset_{0};
  std::atomic<uint64_t> holdAt_{kStart + ms(60'000)};  // a script without a hold ends a virtual minute in
  HANDLE held_;
  uint32_t latchIndex_ = 0x6D;
  std::vector<Step> remote_;
  std::vector<Action> actions_;
  std::atomic<DWORD> readError_{0};
  std::atomic<DWORD> writeError_{0};
  bool mapped_ = false;
  bool stopped_ = false;
  uint8_t registers_[0x400] = {};
  std::map<uintptr_t, OpenConfiguration> logConfs_;
  std::map<uintptr_t, OpenDescriptor> resDes_;
  uintptr_t nextHandle_ = 0x10000;
  Record record_;
};

}  // namespace tunercard
