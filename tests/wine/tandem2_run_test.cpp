// nativeRun of the shipped tandem2 DLL reading period bytes through Wine from a stand-in receiver
// on a pseudo-terminal. Real time: gaps are generous and the gate is mostly opened with a callback
// frequency of 0; the timing rules themselves are tested natively on a virtual clock.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "jni_host.h"
#include "line_setup_record.h"
#include "play_script.h"
#include "plugin_expectations.h"
#include "plugin_library.h"
#include "resource_snapshot.h"
#include "second_run.h"
#include "tandem2_lines.h"

namespace wine_tests {
namespace {

using jnihost::PutEventCall;
using jnihost::PutEventForms;
using tandem2device::PlayStep;
using Train = std::vector<int32_t>;
using Trains = std::vector<Train>;
using Steps = std::vector<PlayStep>;
using Paths = std::vector<std::string>;

constexpr uint8_t kEnd = 0xFC;
const Paths kPlayerOpened{"\\\\.\\COM44"};

// Period bytes, the first delayMs after the step before and the others right after it.
Steps bytes(std::vector<uint8_t> values, uint16_t delayMs = 0) {
  Steps steps;
  for (uint8_t v : values) {
    steps.push_back({delayMs, v});
    delayMs = 0;
  }
  return steps;
}
Steps operator+(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Tandem2RunTest : public testing::Test {
 protected:
  Tandem2RunTest() {
    host.setPutEventAnswer([this](const PutEventCall&) {
      if (++deliveries == unplugAfter) calls.unplug();
      return answer;
    });
  }
  ~Tandem2RunTest() override {
    if (unplugTimer.joinable()) unplugTimer.join();
  }

  // Hands the stand-in receiver what to send once nativeRun has opened the port.
  void script(const Steps& steps) {
    HANDLE port = CreateFileA("\\\\.\\COM44", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    PurgeComm(port, PURGE_RXCLEAR);  // whatever an earlier test left unread
    const std::vector<uint8_t> encoded = tandem2device::encodeScript(steps);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(port, encoded.data(), static_cast<DWORD>(encoded.size()), &written, nullptr));
    ASSERT_EQ(written, encoded.size());
    CloseHandle(port);
  }
  // The settings of the player's port, which the terminal behind it keeps from one open to the next.
  static DCB playerLine() {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    HANDLE port = CreateFileA("\\\\.\\COM44", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(port, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    EXPECT_TRUE(GetCommState(port, &dcb));
    CloseHandle(port);
    return dcb;
  }
  static void setPlayerLine(DCB dcb) {
    HANDLE port = CreateFileA("\\\\.\\COM44", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(port, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    EXPECT_TRUE(SetCommState(port, &dcb));
    CloseHandle(port);
  }
  // The receiver is unplugged once ms have passed, while the run goes on.
  void unplugIn(DWORD ms) {
    unplugTimer = std::thread([this, ms] {
      Sleep(ms);
      calls.unplug();
    });
  }

  // Runs on this thread; a run still going after 20 s is closed and fails the test.
  jint run(const char* port = kPlayerPort) {
    std::atomic<bool> returned{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 2000 && !returned; ++i) Sleep(10);
      if (!returned) {
        ADD_FAILURE() << "nativeRun still running after 20 s";
        close(host.env(), receiver);
      }
    });
    const jint result = runNative(host.env(), receiver, port ? host.newString(port) : nullptr);
    returned = true;
    watchdog.join();
    return result;
  }

  void closeFromAnotherThread() {
    std::thread([this] { close(host.env(), receiver); }).join();
  }

  Trains trains() const {
    Trains result;
    for (const PutEventCall& call : host.calls()) result.push_back(call.train);
    return result;
  }

  PluginLibrary dll{"tandem2.dll"};
  Tandem2Calls calls{dll.module()};
  jnihost::JniHost host;
  jobject receiver = host.newReceiver(PutEventForms::Array);
  PortRun runNative = dll.native<PortRun>("Tandem2", "nativeRun", 12);
  VoidNative close = dll.native<VoidNative>("Tandem2", "nativeCloseDevice", 8);
  IntSetter setFrequency = dll.native<IntSetter>("Tandem2", "nativeSetCallbackFrequency", 12);
  IntSetter setGap = dll.native<IntSetter>("Tandem2", "nativeSetRepeatGap", 12);
  std::atomic<int> deliveries{0};
  int unplugAfter = 0;  // deliveries; 0 for never
  int32_t answer = 0;
  std::thread unplugTimer;
};

TEST_F(Tandem2RunTest, SettingsNativesStoreAnyValue) { expectSettingsNatives(dll, "Tandem2", host, receiver); }

TEST_F(Tandem2RunTest, SetsTheLineUpForTheReceiverAndLeavesParityAndPriorityAlone) {
  // A port with even parity checked and one without parity: either way the loop leaves both alone.
  const struct {
    BOOL parityCheck;
    BYTE parity;
  } ports[] = {{TRUE, EVENPARITY}, {FALSE, NOPARITY}};
  // Put back whatever happens: later tests use the same port and thread.
  const struct Restore {
    DCB line = playerLine();
    int threadPriority = GetThreadPriority(GetCurrentThread());
    ~Restore() {
      setPlayerLine(line);
      SetThreadPriority(GetCurrentThread(), threadPriority);
    }
  } restore;
  const DWORD priorityClass = GetPriorityClass(GetCurrentProcess());
  for (const auto& port : ports) {
    SCOPED_TRACE(port.parityCheck ? "even parity, checked" : "no parity");
    calls.reset();
    int threadPriorityInRun = -99;
    DWORD priorityClassInRun = 0;
    host.setPutEventAnswer([&](const PutEventCall&) {
      threadPriorityInRun = GetThreadPriority(GetCurrentThread());
      priorityClassInRun = GetPriorityClass(GetCurrentProcess());
      calls.unplug();
      return 0;
    });
    script(bytes({0x82, kEnd}));
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    LineSetupRecord setup(dll.module());
    setup.showParity(port.parityCheck, port.parity);
    run();
    SetThreadPriority(GetCurrentThread(), restore.threadPriority);
    const LineSetupRecord::Record r = setup.record();

    ASSERT_EQ(r.opens.size(), 1u);
    EXPECT_EQ(r.opens[0].path, "\\\\.\\COM44");
    EXPECT_EQ(r.opens[0].access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
    EXPECT_EQ(r.opens[0].share, 0u);
    EXPECT_EQ(r.opens[0].disposition, static_cast<DWORD>(OPEN_EXISTING));
    EXPECT_FALSE(r.opens[0].flags & FILE_FLAG_OVERLAPPED) << "each read waits out its time-outs";

    ASSERT_FALSE(r.statesRead.empty());
    ASSERT_FALSE(r.statesWritten.empty());
    const DCB& before = r.statesRead.front();
    const DCB& written = r.statesWritten.back();
    EXPECT_EQ(written.BaudRate, static_cast<DWORD>(CBR_115200));
    EXPECT_EQ(written.ByteSize, 8);
    EXPECT_EQ(written.StopBits, ONESTOPBIT);
    EXPECT_EQ(written.fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
    EXPECT_EQ(written.fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
    DCB rest = written;
    rest.BaudRate = before.BaudRate;
    rest.ByteSize = before.ByteSize;
    rest.StopBits = before.StopBits;
    rest.fDtrControl = before.fDtrControl;
    rest.fRtsControl = before.fRtsControl;
    EXPECT_EQ(memcmp(&rest, &before, sizeof(DCB)), 0) << "nothing else changes, parity and its checking included";

    ASSERT_FALSE(r.timeoutsWritten.empty());
    const COMMTIMEOUTS& timeouts = r.timeoutsWritten.back();
    EXPECT_EQ(timeouts.ReadIntervalTimeout, 1u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 1u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 10u);

    EXPECT_TRUE(r.threadPriorities.empty());
    EXPECT_TRUE(r.priorityClasses.empty());
    EXPECT_EQ(threadPriorityInRun, THREAD_PRIORITY_BELOW_NORMAL) << "the caller's own, during the run";
    EXPECT_EQ(priorityClassInRun, priorityClass);
  }
}

TEST_F(Tandem2RunTest, BurstsUntilAReadFails) {
  setFrequency(host.env(), receiver, 0);
  unplugAfter = 3;
  script(bytes({0x02, 0x82, 0x7E, kEnd}) +                  // values of both clocks
         bytes({0x82, 0xFD, 0x84, kEnd}, 50) +              // 0xFD is stored, 0xFC ends
         bytes({kEnd}, 50) +                                // nothing stored: nothing delivered
         bytes({0x82, 0x84, 0x00, 0x86, 0x82, kEnd}, 50));  // a zero period merged with its neighbours
  JNIEnv* env = host.env();
  EXPECT_NE(run(), 0) << "the result of closing the port after the failed read";

  EXPECT_EQ(trains(), (Trains{{1, 3, 51}, {3, 202, 7}, {3, 17, 3}}));
  for (const PutEventCall& call : host.calls()) {
    EXPECT_EQ(call.env, env);
    EXPECT_EQ(call.thread, GetCurrentThreadId());
    EXPECT_EQ(call.liveLocalRefs, 2) << "the receiver's class and the one array";
  }
  EXPECT_LE(host.liveLocalRefs(), 1) << "every array released";
  EXPECT_EQ(host.stringsNotReleased(), 0);
  EXPECT_EQ(calls.opened(), kPlayerOpened);
}

TEST_F(Tandem2RunTest, SoakGivesBackEveryReferenceHandleAndByte) {
  setFrequency(host.env(), receiver, 0);
  SoakCounter soak(host, kSoakEvents, [this] { calls.unplug(); });
  Steps steps;
  for (int i = 0; i < kSoakEvents; ++i) steps = steps + bytes({0x82, 0x84, 0x82, kEnd});
  script(steps);
  run();
  soak.expectNothingKept();
}

TEST_F(Tandem2RunTest, ThreeHundredPeriodsKeepTheFirst256) {
  std::vector<uint8_t> periods(300, 0x82);
  periods[254] = 0x86;  // the 255th ends the train
  periods[255] = 0x84;  // the 256th is stored, then trimmed away to make the length odd
  periods.push_back(kEnd);
  unplugAfter = 1;
  script(bytes(periods));
  run();
  ASSERT_EQ(host.calls().size(), 1u);
  const Train train = host.calls()[0].train;
  ASSERT_EQ(train.size(), 255u);
  EXPECT_EQ(train.front(), 3);
  EXPECT_EQ(train.back(), 10);
}

TEST_F(Tandem2RunTest, EndByteWithNothingStoredLeavesTheLastDelivery) {
  // The second burst comes 500 ms after the first delivery, beyond the 400 ms repeat gap, but only
  // 250 ms after the lone end byte.
  setFrequency(host.env(), receiver, 0);
  setGap(host.env(), receiver, 400);
  unplugAfter = 2;
  script(bytes({0x82, kEnd}) + bytes({kEnd}, 250) + bytes({0x84, kEnd}, 250));
  run();
  ASSERT_EQ(trains(), (Trains{{3}, {7}}));
  EXPECT_FALSE(host.calls()[1].repeat);
}

TEST_F(Tandem2RunTest, GateDropsABurstThatComesTooSoonAndMinusOneForcesItThrough) {
  setFrequency(host.env(), receiver, 1000);
  script(bytes({0x82, kEnd}) + bytes({0x84, kEnd}, 100) + bytes({0x86, kEnd}, 100) + bytes({0x02, kEnd}, 100));
  unplugIn(1500);
  // -1 for the first train lets the second through; the third meets the gate again.
  host.setPutEventAnswer([](const PutEventCall& call) { return call.train == Train{3} ? -1 : 0; });
  run();
  EXPECT_EQ(trains(), (Trains{{3}, {7}}));
}

TEST_F(Tandem2RunTest, CloseEndsTheLoopAndClosesThePort) {
  setFrequency(host.env(), receiver, 0);
  host.setPutEventAnswer([this](const PutEventCall&) {
    closeFromAnotherThread();
    return 0;
  });
  // The receiver stays plugged in and goes on sending; only the close can end the run.
  script(bytes({0x82, kEnd}) + bytes({0x84, kEnd}, 100));
  EXPECT_NE(run(), 0);
  EXPECT_EQ(trains(), Trains{{3}});
  Sleep(300);  // the receiver's last bytes go to nobody
  HANDLE port = CreateFileA("\\\\.\\COM44", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(port, INVALID_HANDLE_VALUE) << "the DLL let go of the port";
  CloseHandle(port);
}

TEST_F(Tandem2RunTest, CloseBeforeRunHasNoEffect) {
  closeFromAnotherThread();
  unplugAfter = 1;
  script(bytes({0x82, kEnd}));
  run();
  EXPECT_EQ(trains(), Trains{{3}});
}

TEST_F(Tandem2RunTest, SecondRunWhileOneRunsReturnsAtOnceWithoutTouchingAPort) {
  SecondRun second;
  host.setPutEventAnswer([&](const PutEventCall&) {
    second = runOnAnotherThread(
        [&] { return runNative(host.env(), host.newReceiver(PutEventForms::Array), host.newString(kSilentPort)); });
    calls.unplug();
    return 0;
  });
  script(bytes({0x82, kEnd}));
  run();
  EXPECT_TRUE(second.returned);
  EXPECT_EQ(second.result, 0);
  EXPECT_EQ(calls.opened(), kPlayerOpened);
  EXPECT_EQ(host.calls().size(), 1u) << "the first run went on";
}

TEST_F(Tandem2RunTest, NothingRunsWithoutAPortOrPutEvent) {
  const std::string tooLong(124, 'X');
  for (const char* port : {"COM98", static_cast<const char*>(nullptr), tooLong.c_str()})
    EXPECT_EQ(run(port), 0) << (port ? port : "(null)");
  expectNoRunWithoutArrayPutEvent(host, runNative, kPlayerPort);
  EXPECT_EQ(calls.opened(), Paths{"\\\\.\\COM98"});
  EXPECT_EQ(host.stringsNotReleased(), 0);
  EXPECT_TRUE(host.calls().empty());
}

}  // namespace
}  // namespace wine_tests
