// Reading the remote through the shipped pcikeys1, pcikeys2 and pcikeys3 DLLs on a stand-in
// card and driver: the rescan bit and the status read as the register file sees them, each
// build's decoding, the pacing on a virtual system clock, and failing register requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tuner_fixture.h"

namespace wine_tests {
namespace {

using tunercard::TunerMachine;
constexpr DWORD kReadDword = 0x22600C;
constexpr DWORD kReadByte = 0x226014;
constexpr DWORD kWriteByte = 0x22A010;
constexpr uint64_t ms(uint64_t n) { return TunerMachine::ms(n); }

struct Build {
  const char* file;
  uint32_t statusIndex;
  std::vector<uint32_t> statusPerPoll;  // the remote's input latched by each poll in turn
  std::vector<int> codes;               // what the callback gets
  uint32_t printedInput;                // a status whose code is printed as printedCode
  const char* printedCode;
};

const Build kBuilds[] = {
    {"pcikeys1.dll", 0x60, {0x000000FF, 0x00002A00, 0xFFFF00FF, 0x00008000}, {0x2A, 0x80}, 0x00002A00, "00000002"},
    {"pcikeys2.dll", 0x6D, {0xFFFBFFFF, 0x0AB40000, 0x00040000, 0xF0F40000}, {0xAB, 0x00, 0x0F}, 0x0AB40000, "000000ab"},
    {"pcikeys3.dll", 0x6D, {0x0000C000, 0x0000C000, 0x0000FF00, 0x00000000, 0x0000C100, 0x00003700}, {0xC0, 0x00, 0x37},
     0x00002A00, "00000002"},
};

class ReadingTest : public testing::TestWithParam<Build> {
 protected:
  ReadingTest() : f(GetParam().file) {
    f.machine.devices = {tunercard::saa7134Card(0xE0000000, 11)};
    f.machine.latchInto(GetParam().statusIndex);
  }
  // The remote's input as poll k (at k * 20 ms) latches it.
  void inputPerPoll(const std::vector<uint32_t>& values) {
    for (size_t k = 0; k < values.size(); ++k) f.machine.remoteAt(ms(20 * (k + 1) - 10), values[k]);
    f.machine.holdFrom(ms(20 * values.size()));
  }
  TunerFixture f;
};

TEST_P(ReadingTest, EachPollTogglesTheRescanBitAloneThenReadsItsStatusDword) {
  ASSERT_EQ(f.api.SetCallBackFrequency(0), 70);
  inputPerPoll(GetParam().statusPerPoll);
  f.startThenStop();

  std::vector<int> codes;
  for (const CodeDelivery& d : f.deliveries()) codes.push_back(d.code);
  EXPECT_EQ(codes, GetParam().codes);

  const std::vector<TunerMachine::Request> requests = f.machine.record().requests;
  ASSERT_EQ(requests.size(), 1 + 5 * GetParam().statusPerPoll.size());
  EXPECT_EQ(requests[0].code, kReadDword);
  EXPECT_EQ(requests[0].address, 0x1B4u) << "the first read is of the GPIO status in every build";
  const uint8_t others = TunerMachine::kRescanOtherBits;
  for (size_t i = 1; i < requests.size(); i += 5) {
    const TunerMachine::Request* poll = &requests[i];
    const DWORD codesInOrder[] = {kReadByte, kWriteByte, kReadByte, kWriteByte, kReadDword};
    for (int j = 0; j < 5; ++j) EXPECT_EQ(poll[j].code, codesInOrder[j]) << "request " << i + j;
    for (int j = 0; j < 4; ++j) EXPECT_EQ(poll[j].address, 0x1B3u) << "request " << i + j;
    EXPECT_EQ(poll[1].value, others) << "the rescan bit cleared, the others kept";
    EXPECT_EQ(poll[3].value, others | 0x80u) << "the rescan bit set, the others kept";
    EXPECT_EQ(poll[4].address, 4 * GetParam().statusIndex);
  }
  EXPECT_EQ(f.machine.registerByte(TunerMachine::kRescanRegister), others | 0x80);
}

TEST_P(ReadingTest, WithoutACallbackEachDeliveredCodeIsPrinted) {
  // A code at the first poll, 20 ms after the start (a repeat of it), and one 280 ms later.
  f.api.SetCallBackFrequency(0);
  std::vector<uint32_t> input(15, 0);
  input[0] = input[14] = GetParam().printedInput;
  if (std::string(GetParam().file) == "pcikeys3.dll") std::fill(input.begin() + 1, input.end() - 1, 0xFF00u);
  inputPerPoll(input);
  std::string output;
  {
    StdoutCapture capture;
    f.startThenStop(nullptr);
    output = capture.text();
  }
  const std::string code = GetParam().printedCode;
  EXPECT_EQ(output, "MEM : e0000000-e00003ff\nIRQ : 11\nsave_mem_base = e0000000\ncode = " + code +
                                ", repeat = 1\ncode = " + code + ", repeat = 0\n");
}

INSTANTIATE_TEST_SUITE_P(Builds, ReadingTest, testing::ValuesIn(kBuilds), [](const testing::TestParamInfo<Build>& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
});

class Pcikeys1Test : public testing::Test {
 protected:
  Pcikeys1Test() : f("pcikeys1.dll") {
    f.machine.devices = {tunercard::saa7134Card(0xE0000000, 11)};
    f.machine.latchInto(0x60);
  }
  // The key's code in the status from virtual time from to to.
  void keyBetween(uint64_t from, uint64_t to, uint32_t status = 0x1100) {
    f.machine.remoteAt(ms(from), status);
    f.machine.remoteAt(ms(to), 0);
  }
  TunerFixture f;
};

TEST_F(Pcikeys1Test, PacingOnTheSystemClockWithTheLoopDefaults) {
  // Polls come every 20 ms of virtual time; the system clock is moved to give other spacings.
  keyBetween(50, 70);    // 60 ms after the start, which counts as a delivery: dropped
  keyBetween(90, 110);   // 100: delivered, a repeat (within 200 ms of the start)
  f.machine.at(ms(130), [this] { f.machine.moveSystemClock(ms(10)); });
  keyBetween(130, 150);  // system 150, 50 ms after: dropped
  keyBetween(230, 250);  // system 250, 150 ms after: a repeat
  f.machine.at(ms(245), [this] { f.machine.moveSystemClock(-static_cast<int64_t>(ms(10))); });
  keyBetween(490, 510);  // system 500, 250 ms after: not a repeat
  f.machine.at(ms(505), [this] { f.machine.moveSystemClock(ms(10)); });
  f.machine.remoteAt(ms(550), 0x1100);  // held from system 570, exactly 70 ms after
  f.machine.at(ms(570), [this] { f.machine.moveSystemClock(-static_cast<int64_t>(ms(1000))); });
  // The clock set back: dropped until it passes 570 + 70 again, at virtual 1640 (system 650).
  f.machine.holdFrom(ms(1660));
  const TunerFixture::Run run = f.startThenStop();
  ASSERT_FALSE(run.startReturnedByItself);

  const std::vector<CodeDelivery> expected = {
      {0x11, 1, ms(100), 0}, {0x11, 1, ms(250), 0}, {0x11, 0, ms(500), 0}, {0x11, 1, ms(570), 0}, {0x11, 1, ms(650), 0}};
  EXPECT_EQ(f.deliveries(), expected);
}

TEST_F(Pcikeys1Test, LoopSettingsChangeWhileItRuns) {
  f.machine.remoteAt(ms(90), 0x1100);  // held from the poll at 100
  f.machine.at(ms(190), [this] {
    EXPECT_EQ(f.api.SetCallBackFrequency(200), 70);
    EXPECT_EQ(f.api.SetRepeatGap(-1), 200);
  });
  f.machine.holdFrom(ms(600));
  f.startThenStop();
  // 100 and 180 under 70 ms; 380 and 580 under 200 ms; -1 wraps to about seven minutes: repeats.
  const std::vector<CodeDelivery> expected = {
      {0x11, 1, ms(100), 0}, {0x11, 1, ms(180), 0}, {0x11, 1, ms(380), 0}, {0x11, 1, ms(580), 0}};
  EXPECT_EQ(f.deliveries(), expected);
}

TEST_F(Pcikeys1Test, FailedReadsShowTheSystemTextAndDeliverNothing) {
  keyBetween(30, 50);
  f.machine.at(ms(30), [this] { f.machine.failReads(ERROR_GEN_FAILURE); });
  f.machine.at(ms(50), [this] { f.machine.failReads(0); });
  keyBetween(90, 110);
  f.machine.holdFrom(ms(120));
  std::vector<boxwatcher::Box> boxes;
  {
    boxwatcher::BoxWatcher watcher;
    f.startThenStop();
    boxes = watcher.boxes();
  }
  ASSERT_EQ(boxes.size(), 3u) << "two byte reads and the status read";
  for (const boxwatcher::Box& box : boxes) {
    EXPECT_EQ(box.caption, L"Remote Control");
    EXPECT_EQ(box.text, systemText(ERROR_GEN_FAILURE));
    EXPECT_TRUE(box.icon);
  }
  int writesInFailedPoll = 0;
  for (const TunerMachine::Request& r : f.machine.record().requests)
    if (r.t == TunerMachine::kStart + ms(40) && r.code == kWriteByte) ++writesInFailedPoll;
  EXPECT_EQ(writesInFailedPoll, 0) << "a failed byte read skips its write";
  const std::vector<CodeDelivery> expected = {{0x11, 1, ms(100), 0}};
  EXPECT_EQ(f.deliveries(), expected) << "the poll whose status read failed delivered nothing";
}

TEST_F(Pcikeys1Test, FailedRescanWritesLeaveTheStatusAsItWas) {
  keyBetween(30, 50, 0x2A00);
  f.machine.at(ms(30), [this] { f.machine.failWrites(ERROR_GEN_FAILURE); });
  f.machine.at(ms(50), [this] { f.machine.failWrites(0); });
  keyBetween(90, 110);
  f.machine.holdFrom(ms(120));
  std::vector<boxwatcher::Box> boxes;
  {
    boxwatcher::BoxWatcher watcher;
    f.startThenStop();
    boxes = watcher.boxes();
  }
  ASSERT_EQ(boxes.size(), 2u);
  for (const boxwatcher::Box& box : boxes) EXPECT_EQ(box.caption, L"Remote Control");
  const std::vector<CodeDelivery> expected = {{0x11, 1, ms(100), 0}};
  EXPECT_EQ(f.deliveries(), expected) << "the card never sampled the key of the poll whose writes failed";
}

}  // namespace
}  // namespace wine_tests
