// The edgeline loop's decisions, edge by edge on a virtual counter: burst gathering, the end of
// a burst, gate, cleaning and delivery.
#include "edge_line_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "loop_fixture.h"

namespace kavrel {
namespace {

class EdgeLineLoopTest : public LoopFixture<EdgeLineLoop> {
 protected:
  void burst(int64_t start, const std::vector<int64_t>& offsetsUs) {
    LoopFixture::burst(start, offsetsUs, kEdgeLineQuietMs);
  }
};

TEST_F(EdgeLineLoopTest, TwoEdgesTwoMillisecondsApartGiveTwentyThree) {
  burst(t0, {0, 2000});
  ASSERT_EQ(sink.deliveries.size(), 1u);
  EXPECT_EQ(sink.deliveries[0].train, std::vector<int32_t>{23});
  EXPECT_FALSE(sink.deliveries[0].repeat);
}

TEST_F(EdgeLineLoopTest, SingleEdgeDeliversNothingAndKeepsLastDelivery) {
  burst(t0, {0});
  EXPECT_TRUE(sink.deliveries.empty());
  EXPECT_EQ(loop.pacer().lastDelivery(), 0);
}

TEST_F(EdgeLineLoopTest, QuietWithoutEdgesIsNoBurst) {
  loop.quiet(t0);
  loop.quiet(t0 + ms(15));
  EXPECT_TRUE(sink.deliveries.empty());
}

TEST_F(EdgeLineLoopTest, ShortFirstIntervalIsDroppedAsAGlitch) {
  // 0.3 ms is 3 units; the train starts at the next even interval, 1 ms = 11 units.
  burst(t0, {0, 300, 1300, 2300, 3300});
  ASSERT_EQ(sink.deliveries.size(), 1u);
  EXPECT_EQ(sink.deliveries[0].train, std::vector<int32_t>{11});
}

TEST_F(EdgeLineLoopTest, OnlyTheFirst256IntervalsOfABurstCount) {
  // 255 intervals of 0.6 ms (7 units), one of 0.2 ms (2 units, a glitch), then 1 ms ones that
  // would be merged into the glitch if a 257th interval were stored.
  std::vector<int64_t> offsets{0};
  for (int i = 0; i < 300; ++i) offsets.push_back(offsets.back() + (i < 255 ? 600 : i == 255 ? 200 : 1000));
  burst(t0, offsets);
  ASSERT_EQ(sink.deliveries.size(), 1u);
  const std::vector<int32_t>& train = sink.deliveries[0].train;
  ASSERT_EQ(train.size(), 255u);
  EXPECT_EQ(train.front(), 7);
  EXPECT_EQ(train.back(), 9) << "the 256th interval merged, nothing after it";
}

TEST_F(EdgeLineLoopTest, GateDropsABurstAndTheNextStartsAfresh) {
  burst(t0, {0, 2000});
  burst(t0 + ms(150), {0, 1000, 2000});  // ends 150 ms after the first delivery: dropped
  burst(t0 + ms(300), {0, 1000});
  ASSERT_EQ(sink.deliveries.size(), 2u);
  EXPECT_EQ(sink.deliveries[1].train, std::vector<int32_t>{11}) << "nothing left of the dropped burst";
  EXPECT_TRUE(sink.deliveries[1].repeat) << "299 ms after the first delivery";
}

TEST_F(EdgeLineLoopTest, ForcedDeliveryAfterMinusOne) {
  sink.nextResult = -1;
  burst(t0, {0, 2000});
  sink.nextResult = 0;
  burst(t0 + ms(20), {0, 2000});
  burst(t0 + ms(40), {0, 2000});
  ASSERT_EQ(sink.deliveries.size(), 2u) << "only the burst right after -1 beats the gate";
}

TEST_F(EdgeLineLoopTest, BurstThatCleansToNothingChangesNoPacing) {
  sink.nextResult = -1;
  burst(t0, {0, 2000});
  const int64_t delivered = loop.pacer().lastDelivery();
  burst(t0 + ms(50), {0, 200});  // one 2-unit interval: cleans to nothing
  EXPECT_EQ(loop.pacer().lastDelivery(), delivered);
  EXPECT_TRUE(loop.pacer().forced());
  sink.nextResult = 0;
  burst(t0 + ms(60), {0, 2000});
  EXPECT_EQ(sink.deliveries.size(), 2u) << "forced delivery survived the empty burst";
}

TEST_F(EdgeLineLoopTest, SettingsAreReadForEachBurst) {
  burst(t0, {0, 2000});
  settings.setCallbackFrequency(0);
  settings.setRepeatGap(-1);
  burst(t0 + ms(1), {0, 2000});
  ASSERT_EQ(sink.deliveries.size(), 2u);
  EXPECT_FALSE(sink.deliveries[1].repeat);
}

}  // namespace
}  // namespace kavrel
