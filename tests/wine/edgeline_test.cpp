// The shipped edgeline, edgeline2 and edgeline3 DLLs, hosted by the JNI stand-in, on a virtual
// serial line whose edges are scripted on a virtual clock.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "box_watcher.h"
#include "edge_timing_fixture.h"
#include "plugin_expectations.h"

namespace wine_tests {
namespace {

using jnihost::PutEventCall;
using jnihost::PutEventForms;
using serialline::VirtualSerialLine;
constexpr int64_t kQuiet = EdgeTimingFixture::ms(15);

struct Build {
  const char* file;
  DWORD lineEvent;
  bool boxWhenPortFails;
};
const Build kBuilds[] = {{"edgeline.dll", EV_CTS, false}, {"edgeline2.dll", EV_DSR, false}, {"edgeline3.dll", EV_RLSD, true}};

class EdgeLineTest : public testing::TestWithParam<Build>, protected EdgeTimingFixture {
 protected:
  EdgeLineTest() : EdgeTimingFixture({GetParam().file, "EdgeLine", "\\\\.\\COM5", kQuiet}) {}
};

TEST_P(EdgeLineTest, SettingsNativesStoreAnyValue) { expectSettingsNatives(dll, "EdgeLine", host, receiver); }

TEST_P(EdgeLineTest, ClassWithoutArrayPutEventOpensNothing) { expectNothingRunsWithoutArrayPutEvent(); }

TEST_P(EdgeLineTest, DeliversATrainThroughTheCallersEnvironmentAndClosesCleanly) {
  const int64_t end = burst(t0, {0, 2});
  closeAt(end + ms(40));
  JNIEnv* env = host.env();
  EXPECT_NE(runNative(env, receiver, host.newString("COM5")), 0) << "the result of closing the port";

  const std::vector<PutEventCall> calls = host.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].train, Train{23}) << "2 ms is 23.4 units";
  EXPECT_FALSE(calls[0].repeat);
  EXPECT_EQ(calls[0].clock, end);
  expectCalledBackLikeJava(calls[0], env, host);

  const VirtualSerialLine::Record r = line.record();
  EXPECT_EQ(r.opened, std::vector<std::string>{"\\\\.\\COM5"});
  EXPECT_TRUE(r.openFlags & FILE_FLAG_OVERLAPPED);
  EXPECT_EQ(r.eventMask, GetParam().lineEvent);
  ASSERT_TRUE(r.stateWritten);
  EXPECT_EQ(r.stateAfter.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
  EXPECT_EQ(r.stateAfter.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
  DCB untouched = r.stateAfter;
  untouched.fDtrControl = r.stateBefore.fDtrControl;
  untouched.fRtsControl = r.stateBefore.fRtsControl;
  EXPECT_EQ(memcmp(&untouched, &r.stateBefore, sizeof(DCB)), 0) << "only DTR and RTS may change";
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
  EXPECT_TRUE(r.portClosed);
  EXPECT_FALSE(r.closedWithWaitPending) << "a pending wait must be cancelled and awaited first";
  EXPECT_EQ(r.waitsStartedWhilePending, 0);
}

TEST_P(EdgeLineTest, PortThatCannotBeOpened) {
  const std::string tooLong(124, 'X');
  const char* ports[] = {"COM99", nullptr, tooLong.c_str()};
  boxwatcher::BoxWatcher watcher;
  for (const char* port : ports) EXPECT_EQ(run(port), 0) << (port ? port : "(null)");

  EXPECT_EQ(line.record().opened, std::vector<std::string>{"\\\\.\\COM99"}) << "nothing to open for the others";
  EXPECT_TRUE(host.calls().empty());
  const std::vector<boxwatcher::Box> boxes = watcher.boxes();
  if (GetParam().boxWhenPortFails) {
    ASSERT_EQ(boxes.size(), 3u);
    for (const boxwatcher::Box& box : boxes) {
      EXPECT_EQ(box.text, L"Failed to open COM port");
      EXPECT_EQ(box.caption, L"Kavrel");
    }
  } else {
    EXPECT_TRUE(boxes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, EdgeLineTest, testing::ValuesIn(kBuilds),
                         [](const testing::TestParamInfo<Build>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// The receive loop is one source for all three builds; its timing rules are shown on edgeline.
class EdgeLineLoopTest : public EdgeLineTest {};

TEST_P(EdgeLineLoopTest, GateAndRepeatFlagAgainstThePreviousDelivery) {
  const int64_t a = burst(t0);
  burst(a + ms(199) - ms(16));                    // ends 199 ms after a: dropped
  const int64_t c = burst(a + ms(250) - ms(16));
  const int64_t d = burst(c + ms(200) - ms(16));  // exactly the callback frequency after c
  const int64_t e = burst(d + ms(300) - ms(16));  // exactly the repeat gap after d: a repeat
  const int64_t f = burst(e + ms(301) - ms(16));  // 301 ms after e: not a repeat
  closeAt(f + ms(20));
  run();

  const std::vector<PutEventCall> calls = host.calls();
  ASSERT_EQ(calls.size(), 5u);
  const int64_t expectedClock[] = {a, c, d, e, f};
  const bool expectedRepeat[] = {false, true, true, true, false};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(calls[i].clock, expectedClock[i]) << "delivery " << i;
    EXPECT_EQ(calls[i].repeat, expectedRepeat[i]) << "delivery " << i;
    EXPECT_EQ(calls[i].train, Train{11});
  }
}

TEST_P(EdgeLineLoopTest, MinusOneForcesTheNextBurstThrough) {
  answers = {-1, 0};
  const int64_t a = burst(t0);
  const int64_t b = burst(a + ms(20));
  const int64_t c = burst(b + ms(20));  // the gate applies again
  closeAt(c + ms(20));
  run();
  ASSERT_EQ(host.calls().size(), 2u);
  EXPECT_EQ(host.calls()[1].clock, b) << "the second burst ended 20 ms after the first";
}

// The application's putEvent may throw; what follows it must still be legal JNI.
TEST_P(EdgeLineLoopTest, AnExceptionFromPutEventIsPrintedAndClearedAndTheLoopGoesOn) {
  host.setPutEventThrows([](const PutEventCall&) { return std::string("java/lang/IllegalStateException"); });
  const int64_t a = burst(t0);
  const int64_t b = burst(a + ms(250));
  closeAt(b + ms(250));
  run();
  ASSERT_EQ(host.calls().size(), 2u) << "the second burst came through after the first threw";
  EXPECT_EQ(host.exceptionsDescribed(), 2);
  EXPECT_EQ(host.pendingException(host.env()), "");
}

TEST_P(EdgeLineLoopTest, SoakGivesBackEveryReferenceHandleAndByte) { expectSoakGivesEverythingBack(); }

TEST_P(EdgeLineLoopTest, ShapesOfBursts) {
  // One edge alone; a first interval of 0.3 ms (a glitch); 300 edges; a burst cleaned to nothing.
  const int64_t lone = burst(t0, {0});
  const int64_t glitchy = burst(lone + ms(300), {0, 0.3, 1.3, 2.3, 3.3});
  std::vector<double> many{0};
  for (int i = 0; i < 300; ++i) many.push_back(many.back() + (i < 255 ? 0.6 : i == 255 ? 0.2 : 1.0));
  const int64_t full = burst(glitchy + ms(300), many);
  const int64_t empty = burst(full + ms(300), {0, 0.2});
  const int64_t after = burst(empty + ms(200));
  closeAt(after + ms(20));
  run();

  const std::vector<Train> delivered = trains();
  ASSERT_EQ(delivered.size(), 3u);
  EXPECT_EQ(delivered[0], Train{11}) << "the glitch at index 0 and the odd index after it are dropped";
  ASSERT_EQ(delivered[1].size(), 255u);
  EXPECT_EQ(delivered[1].front(), 7);
  EXPECT_EQ(delivered[1].back(), 9) << "the 256th interval is the last one stored";
  EXPECT_EQ(host.calls()[2].clock, after);
  EXPECT_FALSE(host.calls()[2].repeat) << "the empty burst did not count as a delivery";
}

TEST_P(EdgeLineLoopTest, CloseDuringABurstEndsWithinOneWaitAndDropsIt) { expectCloseDuringABurstDropsIt(); }

TEST_P(EdgeLineLoopTest, CloseBeforeRunHasNoEffect) {
  closeFromAnotherThread();
  closeAt(burst(t0) + ms(20));
  run();
  EXPECT_EQ(host.calls().size(), 1u);
}

TEST_P(EdgeLineLoopTest, SecondRunWhileOneRunsReturnsAtOnce) { expectSecondRunReturnsAtOnce(); }

TEST_P(EdgeLineLoopTest, RunAgainKeepsSettingsAndStartsPacingAfresh) {
  dll.native<IntSetter>("EdgeLine", "nativeSetCallbackFrequency", 12)(host.env(), receiver, 500);
  closeAt(burst(t0) + ms(20));
  run();
  ASSERT_EQ(host.calls().size(), 1u);

  ASSERT_TRUE(line.record().portClosed);
  // The second run's first burst passes at once; the next one, 266 ms later, does not.
  const int64_t again = burst(line.now() + ms(50));
  const int64_t soon = burst(again + ms(250));  // 266 ms: only the kept 500 ms setting drops it
  closeAt(soon + ms(20));
  run();
  ASSERT_EQ(host.calls().size(), 2u);
  EXPECT_EQ(line.record().opened.size(), 2u);
  EXPECT_EQ(host.calls()[1].clock, again);
  EXPECT_FALSE(host.calls()[1].repeat) << "pacing state starts afresh with each run";
}

TEST_P(EdgeLineLoopTest, FailingWaitsDeliverNothingUntilClosed) {
  line.failWaits();
  burst(t0);
  closeAt(t0 + ms(100));
  run();
  EXPECT_TRUE(host.calls().empty());
  EXPECT_TRUE(line.record().portClosed);
}

INSTANTIATE_TEST_SUITE_P(Edgeline, EdgeLineLoopTest, testing::Values(kBuilds[0]),
                         [](const testing::TestParamInfo<Build>&) { return std::string("edgeline"); });

}  // namespace
}  // namespace wine_tests
