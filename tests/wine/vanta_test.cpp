// nativeRun of the shipped vanta DLL, hosted by the JNI stand-in, on a virtual serial line whose
// DSR edges are scripted on a virtual clock.
#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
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
constexpr int64_t kQuiet = EdgeTimingFixture::ms(30);

class VantaTest : public testing::Test, protected EdgeTimingFixture {
 protected:
  VantaTest() : EdgeTimingFixture({"vanta.dll", "Vanta", "COM5", kQuiet}) {}
};

TEST_F(VantaTest, SettingsNativesStoreAnyValue) { expectSettingsNatives(dll, "Vanta", host, receiver); }

TEST_F(VantaTest, ClassWithoutArrayPutEventOpensNothing) { expectNothingRunsWithoutArrayPutEvent(); }

TEST_F(VantaTest, DeliversATrainFromTheBarePortAndClosesCleanly) {
  const int64_t end = burst(t0, {0, 1});
  closeAt(end + ms(40));
  JNIEnv* env = host.env();
  EXPECT_NE(runNative(env, receiver, host.newString("COM5")), 0) << "the result of closing the port";

  const std::vector<PutEventCall> calls = host.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].train, Train{11}) << "1 ms is 11.7 units";
  EXPECT_FALSE(calls[0].repeat);
  EXPECT_EQ(calls[0].clock, end) << "30 ms after the last edge";
  expectCalledBackLikeJava(calls[0], env, host);

  const VirtualSerialLine::Record r = line.record();
  EXPECT_EQ(r.opened, std::vector<std::string>{"COM5"}) << "the bare name, without \\\\.\\";
  EXPECT_TRUE(r.openFlags & FILE_FLAG_OVERLAPPED);
  EXPECT_EQ(r.eventMask, static_cast<DWORD>(EV_DSR));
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

TEST_F(VantaTest, ShapesOfBursts) {
  // Edges 20 ms apart; one edge alone; 300 edges; then a burst that the lone edge's delivery gates.
  const int64_t slow = burst(t0, {0, 20, 40, 60});
  const int64_t lone = burst(slow + ms(300), {0});
  const int64_t gated = burst(lone + ms(150), {0, 1});  // ends 181 ms after the empty delivery
  std::vector<double> many{0};
  for (int i = 0; i < 299; ++i) many.push_back(many.back() + (i < 256 ? 0.5 : 2.0));
  const int64_t full = burst(gated + ms(300), many);
  closeAt(full + ms(40));
  run();

  const std::vector<PutEventCall> calls = host.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].train, (Train{234, 234, 234})) << "20 ms edges stay in one burst, 234.4 units each";
  EXPECT_TRUE(calls[1].train.empty()) << "a lone edge gives an empty array";
  EXPECT_EQ(calls[1].clock, lone);
  EXPECT_EQ(calls[1].liveLocalRefs, 2) << "the empty array is a real one";
  ASSERT_EQ(calls[2].train.size(), 256u);
  EXPECT_EQ(calls[2].train.front(), 5);
  EXPECT_EQ(calls[2].train.back(), 5) << "the 2 ms intervals came after the buffer was full";
  EXPECT_EQ(calls[2].clock, full);
  EXPECT_LE(host.liveLocalRefs(), 1);
}

TEST_F(VantaTest, MinusOneForcesTheNextBurstThrough) {
  answers = {-1, 0};
  const int64_t a = burst(t0);
  const int64_t b = burst(a + ms(20));
  const int64_t c = burst(b + ms(20));  // the gate applies again
  closeAt(c + ms(40));
  run();
  ASSERT_EQ(host.calls().size(), 2u);
  EXPECT_EQ(host.calls()[1].clock, b);
  EXPECT_TRUE(host.calls()[1].repeat);
}

TEST_F(VantaTest, CloseDuringABurstEndsWithinOneWaitAndDropsIt) { expectCloseDuringABurstDropsIt(); }

TEST_F(VantaTest, SecondRunWhileOneRunsReturnsAtOnce) { expectSecondRunReturnsAtOnce(); }

TEST_F(VantaTest, SoakGivesBackEveryReferenceHandleAndByte) { expectSoakGivesEverythingBack(); }

TEST_F(VantaTest, OpensPortsFromCom10ByTheDevicePath) {
  // The bare name reaches only the DOS device names COM1 to COM9; Windows takes "COM12" for a file.
  const struct {
    const char* port;
    const char* path;
  } cases[] = {{"COM9", "COM9"}, {"COM10", "\\\\.\\COM10"}, {"com12", "\\\\.\\com12"}, {"COM255", "\\\\.\\COM255"}};
  for (const auto& c : cases) {
    line.addPort(c.path, VirtualSerialLine::kLoopBack);
    const size_t before = line.record().opened.size();
    closeAt(burst(line.now() + ms(300)) + ms(40));
    EXPECT_NE(run(c.port), 0) << c.port;
    const std::vector<std::string> opened = line.record().opened;
    EXPECT_EQ(std::vector<std::string>(opened.begin() + before, opened.end()), std::vector<std::string>{c.path}) << c.port;
  }
  EXPECT_EQ(trains(), std::vector<Train>(std::size(cases), Train{11})) << "a train from each port";
}

TEST_F(VantaTest, PortThatCannotBeOpenedReturnsSilently) {
  const std::string tooLong(300, 'X');
  boxwatcher::BoxWatcher watcher;
  for (const char* port : {"COM8", "COM99", "\\\\.\\COM5", static_cast<const char*>(nullptr), tooLong.c_str()})
    EXPECT_EQ(run(port), 0) << (port ? port : "(null)");
  EXPECT_EQ(line.record().opened, (std::vector<std::string>{"COM8", "\\\\.\\COM99", "\\\\.\\COM5", tooLong}));
  EXPECT_TRUE(host.calls().empty());
  EXPECT_TRUE(watcher.boxes().empty());
}

}  // namespace
}  // namespace wine_tests
