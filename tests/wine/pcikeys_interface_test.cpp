// The two faces of the shipped pcikeys DLLs on real Wine threads and events: the direct
// interface as a C program uses it, and the Genius natives hosted by the JNI stand-in. Stop
// waits for the thread that ran Start; a second Start while one runs does nothing; a Start
// after Stop opens the driver again; the two sets of settings stay apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_patch.h"
#include "jni_host.h"
#include "plugin_library.h"
#include "resource_snapshot.h"
#include "tuner_fixture.h"

namespace wine_tests {
namespace {

using tunercard::TunerMachine;
constexpr uint64_t ms(uint64_t n) { return TunerMachine::ms(n); }

class DirectInterfaceTest : public testing::Test {
 protected:
  DirectInterfaceTest() : f("pcikeys2.dll") {
    f.machine.devices = {tunercard::saa7134Card(0xE0000000, 11)};
    f.machine.latchInto(0x6D);
  }
  TunerFixture f;
};

TEST_F(DirectInterfaceTest, BeforeAnyStartNothingRunsAndTheLoopSettingsAre70And200) {
  EXPECT_EQ(f.api.GetLastCode(), 0);
  EXPECT_EQ(f.api.Stop(), 0) << "returns at once";
  EXPECT_EQ(f.api.SetCallBackFrequency(100), 70);
  EXPECT_EQ(f.api.SetCallBackFrequency(0), 100);
  EXPECT_EQ(f.api.SetRepeatGap(-7), 200);
  EXPECT_EQ(f.api.SetRepeatGap(300), -7);
  EXPECT_EQ(f.machine.record().allDeviceSets, 0);
}

TEST_F(DirectInterfaceTest, StopEndsTheLoopWithinOneWaitAndReturnsOnceTheStartingThreadHasEnded) {
  f.machine.remoteAt(ms(90), 0x05540000);  // code 0x55 held
  f.machine.holdFrom(ms(200));
  const TunerFixture::Run run = f.startThenStop(&TunerFixture::recordCode, 300);
  EXPECT_FALSE(run.startReturnedByItself);
  EXPECT_EQ(run.lastCodeWhileRunning, 1);
  EXPECT_EQ(run.stopResult, 0);
  EXPECT_TRUE(run.threadEndedWhenStopReturned) << "Start returned 300 ms before its thread ended";
  EXPECT_EQ(run.lastCodeAfterStop, 0);
  EXPECT_EQ(run.startResult, 1);

  const TunerMachine::Record r = f.machine.record();
  EXPECT_EQ(r.waitsEndedBySignal, 1);
  EXPECT_EQ(r.requestsAfterStop, 0) << "no poll after the wait that the stop ended";
  EXPECT_EQ(r.driverOpens, 1);
  EXPECT_EQ(r.driverCloses, 1);
  const std::vector<CodeDelivery> codes = f.deliveries();
  ASSERT_EQ(codes.size(), 2u);  // at 100 and 180
  for (const CodeDelivery& d : codes) {
    EXPECT_EQ(d.code, 0x55);
    EXPECT_NE(d.thread, GetCurrentThreadId()) << "called back on the thread that ran Start";
  }
}

// Stop's own copy of the receiving thread's handle is refused; Start's copy of its own thread is not.
BOOL WINAPI duplicateOnlyTheCurrentThread(HANDLE fromProcess, HANDLE source, HANDLE toProcess, HANDLE* target,
                                          DWORD access, BOOL inherit, DWORD options) {
  if (source != GetCurrentThread()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return DuplicateHandle(fromProcess, source, toProcess, target, access, inherit, options);
}

TEST_F(DirectInterfaceTest, StopThatCannotWaitForTheLoopLeavesTheDriverOpenUntilAStopThatCan) {
  f.machine.holdFrom(ms(100));
  serialline::ImportPatch refusal;
  ASSERT_NE(refusal.replace(f.dll.module(), "DuplicateHandle", reinterpret_cast<void*>(&duplicateOnlyTheCurrentThread)),
            nullptr);
  const TunerFixture::Run run = f.startThenStop(&TunerFixture::recordCode, 0);
  EXPECT_EQ(run.stopResult, 0);
  EXPECT_EQ(run.startResult, 1) << "the loop still ends at the stop event";
  TunerMachine::Record r = f.machine.record();
  EXPECT_EQ(r.driverCloses, 0) << "the driver was closed under a loop that Stop did not wait for";
  EXPECT_EQ(r.requestsAfterStop, 0);

  refusal.restore();
  EXPECT_EQ(f.api.Stop(), 0);
  r = f.machine.record();
  EXPECT_EQ(r.driverCloses, 1) << "a Stop that could wait for the ended loop closes the driver";
  EXPECT_FALSE(r.driverOpen);
}

TEST_F(DirectInterfaceTest, WithoutACardStartReturnsAtOnceAndGetLastCodeFollowsTheThread) {
  f.machine.devices.clear();
  std::string output;
  TunerFixture::Run run;
  {
    StdoutCapture capture;
    run = f.startThenStop(&TunerFixture::recordCode, 300);
    output = capture.text();
  }
  EXPECT_TRUE(run.startReturnedByItself);
  EXPECT_EQ(run.startResult, 1);
  EXPECT_EQ(run.lastCodeWhileRunning, 1) << "the thread that ran Start lives on";
  EXPECT_TRUE(run.threadEndedWhenStopReturned);
  EXPECT_EQ(run.lastCodeAfterStop, 0);
  EXPECT_TRUE(f.deliveries().empty());
  EXPECT_EQ(output, "VIDCHIP chip not found\n");
}

int WINAPI secondCallback(int, int) {
  ADD_FAILURE() << "the refused Start's callback was called";
  return 0;
}

TEST_F(DirectInterfaceTest, SecondStartWhileOneRunsReturnsAtOnceAndTouchesNothing) {
  f.machine.remoteAt(ms(90), 0x05540000);
  ReceivingThread second{&f.api, &secondCallback, 0, 0, 0, 0};
  DWORD secondWait = WAIT_FAILED;
  f.machine.at(ms(110), [&] {
    HANDLE thread = beginReceivingThread(&second);
    secondWait = WaitForSingleObject(thread, 10'000);
    CloseHandle(thread);
  });
  f.machine.holdFrom(ms(200));
  const TunerFixture::Run run = f.startThenStop();
  EXPECT_EQ(secondWait, static_cast<DWORD>(WAIT_OBJECT_0)) << "the second Start returned and its thread ended";
  EXPECT_EQ(second.startResult, 1);
  EXPECT_FALSE(run.startReturnedByItself);
  EXPECT_TRUE(run.threadEndedWhenStopReturned) << "Stop still reaches the first loop";
  const TunerMachine::Record r = f.machine.record();
  EXPECT_EQ(r.allDeviceSets, 1);
  EXPECT_EQ(r.driverOpens, 1);
  EXPECT_EQ(r.maps.size(), 1u);
  EXPECT_EQ(f.deliveries().size(), 2u) << "the first loop went on with its own callback";
}

TEST_F(DirectInterfaceTest, StartAgainAfterStopOpensTheDriverAgain) {
  f.machine.holdFrom(ms(100));
  f.startThenStop();
  ASSERT_EQ(f.machine.record().driverCloses, 1);

  // The second start polls from virtual 100 ms; the key comes at 160 (dropped) and 180.
  f.machine.remoteAt(ms(150), 0x07740000);
  f.machine.holdFrom(ms(200));
  const TunerFixture::Run again = f.startThenStop();
  EXPECT_FALSE(again.startReturnedByItself);
  const TunerMachine::Record r = f.machine.record();
  EXPECT_EQ(r.allDeviceSets, 1) << "discovery is kept";
  EXPECT_EQ(r.driverOpens, 2);
  EXPECT_EQ(r.driverCloses, 2);
  EXPECT_EQ(r.maps.size(), 2u);
  const std::vector<CodeDelivery> expected = {{0x77, 1, ms(180), 0}};
  EXPECT_EQ(f.deliveries(), expected) << "pacing starts afresh";
}

TEST_F(DirectInterfaceTest, StartAgainAfterStopWhenTheDriverNoLongerOpens) {
  f.machine.holdFrom(ms(100));
  f.startThenStop();
  f.machine.openError = ERROR_FILE_NOT_FOUND;
  f.machine.holdFrom(ms(200));  // a hold not to be reached: Start should return by itself
  std::vector<boxwatcher::Box> boxes;
  std::string output;
  TunerFixture::Run again;
  {
    StdoutCapture capture;
    boxwatcher::BoxWatcher watcher;
    again = f.startThenStop();
    boxes = watcher.boxes();
    output = capture.text();
  }
  EXPECT_TRUE(again.startReturnedByItself);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, L"Remote Control");
  EXPECT_EQ(boxes[0].text, systemText(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(boxes[1].caption, L"Kavrel");
  EXPECT_EQ(output, "Device not installed\n");
  EXPECT_EQ(f.machine.record().maps.size(), 1u) << "no map on a closed handle";
}

// The Genius natives.
using RunNative = jint(JNICALL*)(JNIEnv*, jobject);
using BoolNative = jboolean(JNICALL*)(JNIEnv*, jobject);

class GeniusTest : public testing::Test {
 protected:
  GeniusTest()
      : f("pcikeys1.dll"),
        run(f.dll.native<RunNative>("Genius", "nativeRun", 8)),
        close(f.dll.native<RunNative>("Genius", "nativeClose", 8)),
        running(f.dll.native<BoolNative>("Genius", "nativeIsDeviceRunnig", 8)) {
    f.machine.devices = {tunercard::saa7134Card(0xE0000000, 11)};
    f.machine.latchInto(0x60);
    host.setClock([this] { return static_cast<int64_t>(f.machine.systemTime() - TunerMachine::kStart); });
  }

  struct JavaThread {
    GeniusTest* test;
    jobject receiver;
    JNIEnv* env = nullptr;
    jint result = -1;
    volatile LONG returned = 0;
    volatile LONG ended = 0;
  };
  static DWORD WINAPI javaThread(void* context) {
    auto* t = static_cast<JavaThread*>(context);
    t->env = t->test->host.env();
    t->result = t->test->run(t->env, t->receiver);
    InterlockedExchange(&t->returned, 1);
    Sleep(200);  // the Java thread finishes a while after nativeRun has returned
    InterlockedExchange(&t->ended, 1);
    return 0;
  }

  // Runs java's nativeRun on a thread of its own until the machine holds the loop, then closes the
  // receiver as the application would and waits for the thread: whether the hold came, and what
  // nativeClose returned.
  struct HeldRun {
    bool held;
    jint closed;
  };
  HeldRun runUntilHoldThenClose(JavaThread& java, DWORD holdWaitMs = 30'000) {
    HANDLE thread = CreateThread(nullptr, 0, &javaThread, &java, 0, nullptr);
    const bool held = f.machine.waitForHold(holdWaitMs);
    const jint closed = close(host.env(), receiver);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return {held, closed};
  }

  // Key 0x2A pressed at 90 ms and released at 110 ms, key 0x33 likewise at 390 ms; then the
  // machine holds the loop at 500 ms.
  void scriptTwoPresses() {
    f.machine.remoteAt(ms(90), 0x2A00);
    f.machine.remoteAt(ms(110), 0);
    f.machine.remoteAt(ms(390), 0x3300);
    f.machine.remoteAt(ms(410), 0);
    f.machine.holdFrom(ms(500));
  }

  TunerFixture f;
  jnihost::JniHost host;
  jobject receiver = host.newReceiver(jnihost::PutEventForms::Code);
  RunNative run;
  RunNative close;
  BoolNative running;
};

TEST_F(GeniusTest, SettingsNativesKeepTheJavaValuesApartFromTheLoopValues) {
  JNIEnv* env = host.env();
  auto get = [&](const char* name) { return f.dll.native<IntGetter>("Genius", name, 8)(env, receiver); };
  auto set = [&](const char* name, jint v) { return f.dll.native<IntSetter>("Genius", name, 12)(env, receiver, v); };
  EXPECT_EQ(get("nativeGetCallbackFrequency"), 200);
  EXPECT_EQ(get("nativeGetRepeatGap"), 250);
  EXPECT_EQ(set("nativeSetRepeatGap", 300), 200) << "the loop's previous value";
  EXPECT_EQ(get("nativeGetRepeatGap"), 300);
  EXPECT_EQ(f.api.SetRepeatGap(400), 300) << "the Java setter set the loop value too";
  EXPECT_EQ(get("nativeGetRepeatGap"), 300) << "a direct setter leaves the Java value";
  EXPECT_EQ(f.api.SetCallBackFrequency(100), 70);
  EXPECT_EQ(get("nativeGetCallbackFrequency"), 200);
  EXPECT_EQ(set("nativeSetCallbackFrequency", -5), 100);
  EXPECT_EQ(get("nativeGetCallbackFrequency"), -5);
  EXPECT_EQ(set("nativeSetCallbackFrequency", 0), -5);
  EXPECT_FALSE(running(env, receiver));
  EXPECT_EQ(close(env, receiver), 0) << "before any run";
}

TEST_F(GeniusTest, WithoutPutEventInTheCodeFormNothingRuns) {
  JNIEnv* env = host.env();
  EXPECT_EQ(run(env, host.newReceiver(jnihost::PutEventForms::Array)), 0);
  EXPECT_EQ(host.pendingException(env), "java/lang/NoSuchMethodError");
  EXPECT_EQ(f.machine.record().allDeviceSets, 0) << "no discovery";
  EXPECT_EQ(host.liveGlobalRefs(), 0);
}

TEST_F(GeniusTest, CodesReachPutEventOnTheRunningThreadAndCloseWaitsForItsEnd) {
  scriptTwoPresses();
  JavaThread java{this, receiver};
  HANDLE thread = CreateThread(nullptr, 0, &javaThread, &java, 0, nullptr);
  ASSERT_TRUE(f.machine.waitForHold());
  JNIEnv* env = host.env();
  EXPECT_TRUE(running(env, receiver));
  EXPECT_EQ(close(env, receiver), 0);
  EXPECT_TRUE(java.ended) << "nativeClose returned before the Java thread ended";
  EXPECT_FALSE(running(env, receiver));
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);

  EXPECT_EQ(java.result, 1);
  const std::vector<jnihost::PutEventCall> calls = host.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].code, 0x2A);
  EXPECT_TRUE(calls[0].repeat);
  EXPECT_EQ(calls[0].clock, static_cast<int64_t>(ms(100)));
  EXPECT_EQ(calls[1].code, 0x33);
  EXPECT_FALSE(calls[1].repeat);
  for (const jnihost::PutEventCall& call : calls) {
    EXPECT_FALSE(call.arrayForm);
    EXPECT_EQ(call.env, java.env) << "the environment nativeRun got";
    EXPECT_EQ(call.liveLocalRefs, 0) << "nothing allocated per code";
  }
  EXPECT_EQ(host.liveGlobalRefs(), 0) << "the receiver's global reference goes with the run";
  EXPECT_EQ(host.liveLocalRefs(), 0);
}

TEST_F(GeniusTest, AnExceptionFromPutEventIsPrintedAndClearedAndCodesGoOn) {
  host.setPutEventThrows([](const jnihost::PutEventCall&) { return std::string("java/lang/RuntimeException"); });
  scriptTwoPresses();
  JavaThread java{this, receiver};
  const HeldRun outcome = runUntilHoldThenClose(java);
  ASSERT_TRUE(outcome.held);
  EXPECT_EQ(outcome.closed, 0);
  ASSERT_EQ(host.calls().size(), 2u);
  EXPECT_EQ(host.calls()[1].code, 0x33);
  EXPECT_EQ(host.exceptionsDescribed(), 2);
  EXPECT_EQ(host.pendingException(java.env), "");
}

TEST_F(GeniusTest, SoakGivesBackEveryReferenceHandleAndByte) {
  SoakCounter soak(host, kSoakEvents);
  f.machine.keepRequests = false;
  uint64_t t = 90;
  for (int i = 0; i < kSoakEvents; ++i, t += 100) {  // a press each 100 ms, past the loop's 70 ms gate
    f.machine.remoteAt(ms(t), 0x2A00);
    f.machine.remoteAt(ms(t + 20), 0);
  }
  f.machine.holdFrom(ms(t));
  JavaThread java{this, receiver};
  const HeldRun outcome = runUntilHoldThenClose(java, 240'000);  // about 16 s in the test machine
  EXPECT_TRUE(outcome.held);
  EXPECT_EQ(outcome.closed, 0);
  EXPECT_EQ(soak.calls(), kSoakEvents);
  soak.expectNothingKept();
}

TEST_F(GeniusTest, SecondRunWhileOneRunsReturnsAtOnceAndLeavesTheBridge) {
  f.machine.remoteAt(ms(90), 0x2A00);
  jobject other = host.newReceiver(jnihost::PutEventForms::Code);
  JavaThread second{this, other};
  DWORD secondWait = WAIT_FAILED;
  f.machine.at(ms(110), [&] {
    HANDLE thread = CreateThread(nullptr, 0, &javaThread, &second, 0, nullptr);
    secondWait = WaitForSingleObject(thread, 10'000);
    CloseHandle(thread);
  });
  f.machine.holdFrom(ms(200));
  JavaThread java{this, receiver};
  ASSERT_TRUE(runUntilHoldThenClose(java).held);

  EXPECT_EQ(secondWait, static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(second.result, 1);
  const std::vector<jnihost::PutEventCall> calls = host.calls();
  ASSERT_EQ(calls.size(), 2u) << "at 100 and 180, both to the first run";
  for (const jnihost::PutEventCall& call : calls) EXPECT_EQ(call.env, java.env);
  EXPECT_EQ(host.liveGlobalRefs(), 0);
}

}  // namespace
}  // namespace wine_tests
