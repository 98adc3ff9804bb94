// The Vanta loop's decisions on a virtual counter: 30 ms bursts, trains delivered as gathered,
// a lone edge as an empty train, gate, forced delivery and the last-delivery time.
#include "vanta_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "loop_fixture.h"

namespace kavrel {
namespace {

class VantaLoopTest : public LoopFixture<VantaLoop> {
 protected:
  int64_t burst(int64_t start, const std::vector<int64_t>& offsetsUs) {
    return LoopFixture::burst(start, offsetsUs, kVantaQuietMs);
  }
};

TEST_F(VantaLoopTest, TrainsAreDeliveredAsGatheredWithoutCleaning) {
  struct Case {
    const char* what;
    std::vector<int64_t> offsetsUs;
    std::vector<int32_t> train;
  };
  const Case cases[] = {
      {"1 ms is 11.7 units, truncated", {0, 1000}, {11}},
      {"20 ms stays within one burst", {0, 20000, 40000}, {234, 234}},
      {"tiny and even-length trains stay as they are", {0, 100, 1100, 1300}, {1, 11, 2}},
      {"a zero interval stays", {0, 0, 500}, {0, 5}},
  };
  int64_t start = t0;
  for (const Case& c : cases) {
    sink.deliveries.clear();
    start = burst(start, c.offsetsUs) + ms(1000);
    ASSERT_EQ(sink.deliveries.size(), 1u) << c.what;
    EXPECT_EQ(sink.deliveries[0].train, c.train) << c.what;
  }
}

TEST_F(VantaLoopTest, SingleEdgeDeliversAnEmptyTrainAndCountsAsADelivery) {
  const int64_t end = burst(t0, {0});
  ASSERT_EQ(sink.deliveries.size(), 1u);
  EXPECT_TRUE(sink.deliveries[0].train.empty());
  EXPECT_FALSE(sink.deliveries[0].repeat);
  EXPECT_EQ(loop.pacer().lastDelivery(), end);
  burst(end + ms(100), {0, 1000});  // 130 ms after the empty delivery: the gate holds it back
  EXPECT_EQ(sink.deliveries.size(), 1u);
}

TEST_F(VantaLoopTest, QuietWithoutEdgesIsNoBurst) {
  loop.quiet(t0);
  loop.quiet(t0 + ms(30));
  EXPECT_TRUE(sink.deliveries.empty());
  EXPECT_EQ(loop.pacer().lastDelivery(), 0);
}

TEST_F(VantaLoopTest, ThreeHundredEdgesGiveTheFirst256Durations) {
  std::vector<int64_t> offsets{0};
  for (int i = 0; i < 299; ++i) offsets.push_back(offsets.back() + (i < 256 ? 500 : 2000));
  burst(t0, offsets);
  ASSERT_EQ(sink.deliveries.size(), 1u);
  const std::vector<int32_t>& train = sink.deliveries[0].train;
  ASSERT_EQ(train.size(), 256u);
  EXPECT_EQ(train.front(), 5);
  EXPECT_EQ(train.back(), 5) << "the 2 ms intervals came after the buffer was full";
}

TEST_F(VantaLoopTest, GateRepeatFlagAndForcedDelivery) {
  const int64_t a = burst(t0, {0, 1000});
  burst(a + ms(199) - ms(31), {0, 1000});  // ends 199 ms after a: dropped
  sink.nextResult = -1;
  const int64_t c = burst(a + ms(300) - ms(31), {0, 1000});  // exactly the repeat gap: a repeat
  sink.nextResult = 0;
  const int64_t d = burst(c + ms(40) - ms(31), {0, 1000});  // forced through 40 ms later
  burst(d + ms(40) - ms(31), {0, 1000});                    // the gate applies again
  ASSERT_EQ(sink.deliveries.size(), 3u);
  EXPECT_FALSE(sink.deliveries[0].repeat);
  EXPECT_TRUE(sink.deliveries[1].repeat);
  EXPECT_TRUE(sink.deliveries[2].repeat);
  EXPECT_EQ(loop.pacer().lastDelivery(), d);
  EXPECT_EQ(sink.deliveries[1].train, std::vector<int32_t>{11}) << "nothing left of the dropped burst";
}

TEST_F(VantaLoopTest, SettingsAreReadForEachBurst) {
  burst(t0, {0, 1000});
  settings.setCallbackFrequency(0);
  settings.setRepeatGap(-1);
  burst(t0 + ms(1), {0, 1000});
  ASSERT_EQ(sink.deliveries.size(), 2u);
  EXPECT_FALSE(sink.deliveries[1].repeat);
}

}  // namespace
}  // namespace kavrel
