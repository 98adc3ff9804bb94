// The usbkeys loop's decisions, read by read on a virtual counter: statuses, counts, bytes as
// unsigned durations, cleaning, the gate with forced delivery and the repeat flag.
#include "usbkeys_batch.h"

#include <gtest/gtest.h>

#include <vector>

#include "loop_fixture.h"

namespace kavrel {
namespace {

using Train = std::vector<int32_t>;
using Bytes = std::vector<uint8_t>;

class UsbkeysBatchTest : public testing::Test {
 protected:
  // A read of status with the bytes in a full-size buffer (the rest filled with 0xEE) and count.
  UsbkeysNext readAt(int64_t t, int32_t status, const Bytes& bytes, int32_t count) {
    uint8_t buffer[kUsbkeysReadBuffer + 8];
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    std::copy(bytes.begin(), bytes.end(), buffer);
    return batch.read(status, buffer, count, t);
  }
  UsbkeysNext batchAt(int64_t t, const Bytes& bytes = {40, 20, 40}) {
    return readAt(t, 0, bytes, static_cast<int32_t>(bytes.size()));
  }

  Settings settings{200, 300};
  RecordingSink sink;
  UsbkeysBatch batch{kTicksPerSecond, settings, sink};
  const int64_t t0 = ms(3'600'000);
};

TEST_F(UsbkeysBatchTest, StatusesAndCounts) {
  const struct {
    const char* what;
    int32_t status;
    int32_t count;
    UsbkeysNext next;
    bool delivered;
  } cases[] = {
      {"set up again", 1, 3, UsbkeysNext::Recover, false},
      {"status 2", 2, 3, UsbkeysNext::PauseThenRead, false},
      {"status 3", 3, 3, UsbkeysNext::PauseThenRead, false},
      {"status 4", 4, 3, UsbkeysNext::PauseThenRead, false},
      {"status 0, empty", 0, 0, UsbkeysNext::PauseThenRead, false},
      {"status 0, negative count", 0, -5, UsbkeysNext::PauseThenRead, false},
      {"status 0", 0, 3, UsbkeysNext::ReadAtOnce, true},
      {"status 5 is a batch too", 5, 3, UsbkeysNext::ReadAtOnce, true},
      {"status -1 is a batch too", -1, 3, UsbkeysNext::ReadAtOnce, true},
  };
  int64_t t = t0;
  for (const auto& c : cases) {
    sink.deliveries.clear();
    EXPECT_EQ(readAt(t += ms(1000), c.status, {40, 20, 40}, c.count), c.next) << c.what;
    EXPECT_EQ(sink.deliveries.size(), c.delivered ? 1u : 0u) << c.what;
  }
}

TEST_F(UsbkeysBatchTest, ShapesOfBatches) {
  const struct {
    const char* what;
    Bytes bytes;
    Train train;
  } cases[] = {
      {"bytes above 127 are 128 to 255", {200, 128, 255}, {200, 128, 255}},
      {"an even count drops the last", {50, 60}, {50}},
      {"a glitch of 3 merges with its neighbours", {50, 60, 3, 70, 80}, {50, 133, 80}},
      {"4 is no glitch", {50, 4, 80}, {50, 4, 80}},
      {"zero is a glitch", {50, 60, 0, 70, 80}, {50, 130, 80}},
  };
  int64_t t = t0;
  for (const auto& c : cases) {
    sink.deliveries.clear();
    batchAt(t += ms(1000), c.bytes);
    ASSERT_EQ(sink.deliveries.size(), 1u) << c.what;
    EXPECT_EQ(sink.deliveries[0].train, c.train) << c.what;
    EXPECT_EQ(sink.deliveries[0].train.size() % 2, 1u) << c.what;
  }
}

TEST_F(UsbkeysBatchTest, CountAboveTheBufferReadsTwentyBytes) {
  Bytes twenty(20, 100);
  twenty[18] = 90;
  twenty[19] = 80;  // the 20th: trimmed to an odd length
  readAt(t0, 0, twenty, 1000);
  ASSERT_EQ(sink.deliveries.size(), 1u);
  Train expected(19, 100);
  expected[18] = 90;
  EXPECT_EQ(sink.deliveries[0].train, expected);
}

TEST_F(UsbkeysBatchTest, GateRepeatFlagAndForcedDelivery) {
  const struct {
    int64_t after;  // ms after the previous batch
    int32_t answer; // putEvent's answer to this batch, if delivered
    bool delivered;
    bool repeat;
  } steps[] = {
      {0, 0, true, false},      // the first batch: no repeat
      {150, 0, false, false},   // gate closed
      {100, -1, true, true},    // 250 ms after the delivery
      {50, 0, true, true},      // forced by the -1
      {150, 0, false, false},   // no longer forced
      {150, 0, true, true},     // exactly 300 ms
      {301, 0, true, false},
  };
  int64_t t = t0;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    sink.deliveries.clear();
    sink.nextResult = s.answer;
    batchAt(t += ms(s.after));
    ASSERT_EQ(sink.deliveries.size(), s.delivered ? 1u : 0u) << "step " << i;
    if (s.delivered) {
      EXPECT_EQ(sink.deliveries[0].repeat, s.repeat) << "step " << i;
    }
  }
}

TEST_F(UsbkeysBatchTest, BatchEmptiedByCleaningMovesTheLastDelivery) {
  batchAt(t0);
  EXPECT_EQ(batchAt(t0 + ms(500), {3}), UsbkeysNext::ReadAtOnce);
  EXPECT_EQ(batch.pacer().lastDelivery(), t0 + ms(500));
  EXPECT_EQ(batchAt(t0 + ms(600)), UsbkeysNext::PauseThenRead) << "dropped: 100 ms after the emptied batch";
  EXPECT_EQ(sink.deliveries.size(), 1u);
}

TEST_F(UsbkeysBatchTest, EmptiedBatchKeepsForcedDelivery) {
  sink.nextResult = -1;
  batchAt(t0);
  batchAt(t0 + ms(10), {2});
  EXPECT_TRUE(batch.pacer().forced());
  sink.nextResult = 0;
  batchAt(t0 + ms(20));
  EXPECT_EQ(sink.deliveries.size(), 2u) << "the -1 still lets the next train through";
}

}  // namespace
}  // namespace kavrel
