// The Tandem2 loop's decisions, byte by byte on a virtual counter: storing periods, the end of a
// burst, cleaning with threshold 0, the gate, the repeat flag and forced delivery.
#include "tandem2_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "loop_fixture.h"

namespace kavrel {
namespace {

using Train = std::vector<int32_t>;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kEnd = 0xFC;

class Tandem2LoopTest : public LoopFixture<Tandem2Loop> {
 protected:
  // The bytes arrive at t; a burst is usually a few periods and an end byte.
  void bytesAt(int64_t t, const Bytes& bytes) {
    for (uint8_t b : bytes) loop.periodByte(b, t);
  }
  void burstAt(int64_t t) { bytesAt(t, {0x82, 0x84, 0x82, kEnd}); }
};

TEST_F(Tandem2LoopTest, ShapesOfBursts) {
  const struct {
    const char* what;
    Bytes bytes;
    Train train;  // empty: nothing delivered
  } cases[] = {
      {"values of both clocks", {0x02, 0x82, 0x7E, kEnd}, {1, 3, 51}},
      {"0xFE ends a burst too", {0x02, 0x82, 0x7E, 0xFE}, {1, 3, 51}},
      {"0xFD and 0xFF are stored", {0x02, 0xFD, 0x82, 0xFF, 0x7E, kEnd}, {1, 202, 3, 205, 51}},
      {"one period", {0x82, kEnd}, {3}},
      {"an even count drops the last period", {0x82, 0x84, kEnd}, {3}},
      {"a zero period merges with its neighbours", {0x82, 0x84, 0x00, 0x86, 0x82, kEnd}, {3, 17, 3}},
      {"zero with the level bit set is zero too", {0x82, 0x84, 0x01, 0x86, 0x82, kEnd}, {3, 17, 3}},
      {"a leading zero and the odd period after it are dropped", {0x00, 0x84, 0x82, kEnd}, {3}},
      {"nothing stored", {kEnd}, {}},
      {"only zeros", {0x00, 0x00, 0x00, kEnd}, {}},
  };
  int64_t t = t0;
  for (const auto& c : cases) {
    sink.deliveries.clear();
    bytesAt(t += ms(1000), c.bytes);
    if (c.train.empty()) {
      EXPECT_TRUE(sink.deliveries.empty()) << c.what;
    } else {
      ASSERT_EQ(sink.deliveries.size(), 1u) << c.what;
      EXPECT_EQ(sink.deliveries[0].train, c.train) << c.what;
    }
    EXPECT_EQ(loop.stored(), 0u) << c.what << ": every end byte empties the buffer";
  }
}

TEST_F(Tandem2LoopTest, ThreeHundredPeriodsKeepTheFirst256) {
  Bytes bytes(300, 0x82);
  bytes[254] = 0x84;  // the 255th, kept
  bytes[255] = 0x86;  // the 256th, kept and then trimmed to an odd length
  bytes[256] = 0xFA;  // the first one dropped
  for (uint8_t b : bytes) loop.periodByte(b, t0);
  EXPECT_EQ(loop.stored(), 256u);
  loop.periodByte(kEnd, t0);
  ASSERT_EQ(sink.deliveries.size(), 1u);
  const Train& train = sink.deliveries[0].train;
  ASSERT_EQ(train.size(), 255u);
  EXPECT_EQ(train.back(), 7);
  // The buffer starts empty again: the next burst is not mixed with the old one.
  settings.setCallbackFrequency(0);
  bytesAt(t0 + ms(1), {0x02, kEnd});
  ASSERT_EQ(sink.deliveries.size(), 2u);
  EXPECT_EQ(sink.deliveries[1].train, Train{1});
}

TEST_F(Tandem2LoopTest, GateAndRepeatFlagAgainstThePreviousDelivery) {
  burstAt(t0);
  burstAt(t0 + ms(199));                         // dropped by the gate
  burstAt(t0 + ms(250));                         // 250 ms after the delivery: a repeat
  burstAt(t0 + ms(450));                         // exactly 200 ms later: passes, a repeat
  burstAt(t0 + ms(750));                         // exactly the repeat gap later: still a repeat
  burstAt(t0 + ms(1051));                        // 301 ms: not a repeat
  const bool expectedRepeat[] = {false, true, true, true, false};
  ASSERT_EQ(sink.deliveries.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(sink.deliveries[i].repeat, expectedRepeat[i]) << "delivery " << i;
  EXPECT_EQ(loop.pacer().lastDelivery(), t0 + ms(1051));
}

TEST_F(Tandem2LoopTest, EmptyBurstsLeaveTheLastDeliveryAndForcedDelivery) {
  sink.nextResult = -1;
  burstAt(t0);
  sink.nextResult = 0;
  bytesAt(t0 + ms(300), {kEnd});         // passes the gate but cleans to nothing
  bytesAt(t0 + ms(310), {0x00, kEnd});   // the same
  EXPECT_EQ(loop.pacer().lastDelivery(), t0);
  EXPECT_TRUE(loop.pacer().forced());
  burstAt(t0 + ms(400));
  ASSERT_EQ(sink.deliveries.size(), 2u);
  EXPECT_FALSE(sink.deliveries[1].repeat) << "400 ms after the delivery, not 90 ms after the empty burst";
}

TEST_F(Tandem2LoopTest, MinusOneForcesTheNextBurstThroughOnce) {
  sink.nextResult = -1;
  burstAt(t0);
  sink.nextResult = 0;
  burstAt(t0 + ms(1));   // forced through
  burstAt(t0 + ms(2));   // the gate applies again
  burstAt(t0 + ms(100));
  ASSERT_EQ(sink.deliveries.size(), 2u);
  EXPECT_TRUE(sink.deliveries[1].repeat);
  EXPECT_EQ(loop.pacer().lastDelivery(), t0 + ms(1));
}

TEST_F(Tandem2LoopTest, DroppedBurstIsNotCarriedIntoTheNext) {
  burstAt(t0);
  bytesAt(t0 + ms(50), {0xFA, 0xFA, 0xFA, kEnd});  // dropped by the gate
  bytesAt(t0 + ms(300), {0x02, kEnd});
  ASSERT_EQ(sink.deliveries.size(), 2u);
  EXPECT_EQ(sink.deliveries[1].train, Train{1});
}

TEST_F(Tandem2LoopTest, SettingsChangedBetweenBurstsApplyToTheNext) {
  burstAt(t0);
  settings.setCallbackFrequency(0);
  settings.setRepeatGap(-1);
  burstAt(t0);  // 0 ms later: passes a gate of 0; a negative gap makes no repeat
  ASSERT_EQ(sink.deliveries.size(), 2u);
  EXPECT_FALSE(sink.deliveries[1].repeat);
}

}  // namespace
}  // namespace kavrel
