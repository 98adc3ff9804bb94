// The Beholder loop's decisions, poll by poll on a virtual counter: which library answers are
// keys, the gate, the repeat flag, and a putEvent result that changes nothing.
#include "beholder_poll.h"

#include <gtest/gtest.h>

#include <vector>

#include "loop_fixture.h"

namespace kavrel {
namespace {

using Train = std::vector<int32_t>;

class BeholderPollTest : public testing::Test {
 protected:
  Settings settings{200, 300};
  RecordingSink sink;
  BeholderPoll poll{kTicksPerSecond, settings, sink};
  const int64_t t0 = ms(3'600'000);
};

TEST(BeholderKeyCode, LibraryAnswers) {
  const struct {
    int32_t library;
    int32_t code;
  } cases[] = {{0, 0}, {1, 1}, {127, 127}, {254, 254}, {255, kNoBeholderKey}, {256, kNoBeholderKey},
               {1000, kNoBeholderKey}, {-1, kNoBeholderKey}, {-2, -2}};
  for (const auto& c : cases) EXPECT_EQ(beholderKeyCode(c.library), c.code) << c.library;
}

TEST_F(BeholderPollTest, NoKeyPausesAndDeliversNothing) {
  EXPECT_TRUE(poll.poll(kNoBeholderKey, t0));
  EXPECT_TRUE(sink.deliveries.empty());
}

TEST_F(BeholderPollTest, KeyCodeZeroIsDeliveredAsOneElementWithoutPause) {
  EXPECT_FALSE(poll.poll(0, t0));
  ASSERT_EQ(sink.deliveries.size(), 1u);
  EXPECT_EQ(sink.deliveries[0].train, Train{0});
  EXPECT_FALSE(sink.deliveries[0].repeat) << "the first code after the start is no repeat";
}

TEST_F(BeholderPollTest, HeldKeyPassesTheGateEvery200msAndRepeatsWithin300ms) {
  // Polls every 30 ms; a delivery is followed by a poll at once (same reading here, for brevity).
  std::vector<int64_t> delivered;
  for (int64_t t = 0; t <= 1000; t += 30) {
    const size_t before = sink.deliveries.size();
    poll.poll(7, t0 + ms(t));
    if (sink.deliveries.size() > before) delivered.push_back(t);
  }
  EXPECT_EQ(delivered, (std::vector<int64_t>{0, 210, 420, 630, 840}));
  ASSERT_EQ(sink.deliveries.size(), 5u);
  EXPECT_FALSE(sink.deliveries[0].repeat);
  for (size_t i = 1; i < sink.deliveries.size(); ++i) EXPECT_TRUE(sink.deliveries[i].repeat) << i;
}

TEST_F(BeholderPollTest, RepeatFlagAtTheGapBoundary) {
  settings.setCallbackFrequency(0);
  const struct {
    int64_t after;
    bool repeat;
  } cases[] = {{300, true}, {301, false}, {1, true}};
  int64_t t = t0;
  poll.poll(5, t);
  for (const auto& c : cases) {
    sink.deliveries.clear();
    poll.poll(5, t += ms(c.after));
    ASSERT_EQ(sink.deliveries.size(), 1u) << c.after;
    EXPECT_EQ(sink.deliveries[0].repeat, c.repeat) << c.after;
  }
}

TEST_F(BeholderPollTest, PutEventMinusOneDoesNotOpenTheGate) {
  sink.nextResult = -1;
  poll.poll(3, t0);
  EXPECT_TRUE(poll.poll(3, t0 + ms(50)));
  EXPECT_EQ(sink.deliveries.size(), 1u);
  EXPECT_FALSE(poll.pacer().forced());
}

TEST_F(BeholderPollTest, DroppedCodeDoesNotMoveTheLastDelivery) {
  poll.poll(3, t0);
  poll.poll(3, t0 + ms(150));  // dropped
  EXPECT_FALSE(poll.poll(3, t0 + ms(200)));
  EXPECT_EQ(sink.deliveries.size(), 2u);
}

}  // namespace
}  // namespace kavrel
