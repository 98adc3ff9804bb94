// Event pacing: gate and repeat-flag bounds, forced delivery, odd settings, 64-bit elapsed time,
// and when each rule records the last delivery.
#include "pacing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kavrel {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerMs = kTicksPerSecond / 1000;
constexpr PacingRule kAfterDelivery{0, LastDeliveryMark::AfterDelivery, true};

int64_t ms(int64_t n) { return n * kTicksPerMs; }

// Delivers one event at t (ms) through the pacer the way a serial loop does.
bool deliverAt(Pacer& pacer, int64_t t, int32_t frequency, int32_t result = 0) {
  if (!pacer.admit(ms(t), frequency)) return false;
  pacer.afterCall(result);
  return true;
}

TEST(ElapsedMilliseconds, TruncatesAndKeepsSixtyFourBits) {
  EXPECT_EQ(elapsedMilliseconds(ms(200) - 1, 0, kTicksPerSecond), 199);
  EXPECT_EQ(elapsedMilliseconds(ms(200), 0, kTicksPerSecond), 200);
  EXPECT_EQ(elapsedMilliseconds(-ms(5) + 1, 0, kTicksPerSecond), -4) << "division truncates toward zero";
  // Four days at 10 MHz overflow 32 bits many times over.
  const int64_t fourDays = int64_t{4} * 24 * 3600 * 1000;
  EXPECT_EQ(elapsedMilliseconds(ms(fourDays), 0, kTicksPerSecond), fourDays);
  EXPECT_EQ(elapsedMilliseconds(ms(fourDays) + ms(7), ms(fourDays), kTicksPerSecond), 7);
}

TEST(ElapsedMilliseconds, ProductKeepsItsLowSixtyFourBits) {
  // A counter reading so large that ticks * 1000 wraps: the wrapped product is what counts.
  const int64_t huge = int64_t{1} << 61;
  const int64_t wrapped = static_cast<int64_t>(static_cast<uint64_t>(huge) * 1000u);
  EXPECT_EQ(elapsedMilliseconds(huge, 0, kTicksPerSecond), wrapped / kTicksPerSecond);
}

TEST(EventGate, OpensAtTheCallbackFrequencyAndNotBefore) {
  Pacer pacer(kAfterDelivery, kTicksPerSecond);
  ASSERT_TRUE(deliverAt(pacer, 1000, 200));
  EXPECT_FALSE(pacer.admit(ms(1199), 200)) << "199 ms after a delivery";
  EXPECT_TRUE(pacer.admit(ms(1200), 200)) << "200 ms after a delivery";
}

TEST(EventGate, DroppedEventKeepsLastDeliveryAndForcedFlag) {
  Pacer pacer(kAfterDelivery, kTicksPerSecond);
  ASSERT_TRUE(deliverAt(pacer, 1000, 200));
  EXPECT_FALSE(pacer.admit(ms(1100), 200));
  EXPECT_EQ(pacer.lastDelivery(), ms(1000));
  EXPECT_FALSE(pacer.forced());
}

TEST(EventGate, ZeroOrNegativeFrequencyLetsEveryEventThrough) {
  for (int32_t frequency : {0, -1, INT32_MIN}) {
    Pacer pacer(kAfterDelivery, kTicksPerSecond);
    ASSERT_TRUE(deliverAt(pacer, 1000, frequency));
    EXPECT_TRUE(pacer.admit(ms(1000), frequency)) << "frequency " << frequency;
  }
}

TEST(EventGate, FirstEventPassesFromEachInitialReading) {
  // The counter counts from boot, so both initial readings lie far in the past.
  const int64_t anHourAfterBoot = ms(3'600'000);
  for (int64_t initial : {int64_t{0}, int64_t{-1000}}) {
    Pacer pacer({initial, LastDeliveryMark::BeforeCall, false}, kTicksPerSecond);
    EXPECT_TRUE(pacer.admit(anHourAfterBoot, 200)) << "initial " << initial;
    EXPECT_FALSE(pacer.isRepeat(300)) << "initial " << initial;
  }
}

TEST(RepeatFlag, TrueUpToAndIncludingTheGap) {
  struct Case {
    int64_t after;
    int32_t gap;
    bool repeat;
  } cases[] = {{300, 300, true}, {301, 300, false}, {0, 0, true}, {0, -1, false}, {250, 300, true}};
  for (const Case& c : cases) {
    Pacer pacer(kAfterDelivery, kTicksPerSecond);
    ASSERT_TRUE(deliverAt(pacer, 10'000, 0));
    ASSERT_TRUE(pacer.admit(ms(10'000 + c.after), 0));
    EXPECT_EQ(pacer.isRepeat(c.gap), c.repeat) << c.after << " ms after, gap " << c.gap;
  }
}

TEST(ForcedDelivery, MinusOneOpensTheGateOnceAndAnyOtherResultClosesIt) {
  Pacer pacer(kAfterDelivery, kTicksPerSecond);
  ASSERT_TRUE(deliverAt(pacer, 1000, 200, -1));
  EXPECT_TRUE(pacer.forced());
  ASSERT_TRUE(deliverAt(pacer, 1001, 200, 0)) << "forced: passes 1 ms later";
  EXPECT_FALSE(pacer.forced());
  EXPECT_FALSE(pacer.admit(ms(1002), 200)) << "after a result of 0 the gate applies again";
  ASSERT_TRUE(deliverAt(pacer, 1201, 200, -2));
  EXPECT_FALSE(pacer.forced()) << "only exactly -1 forces";
}

TEST(ForcedDelivery, IgnoredWhereTheRuleSaysSo) {
  Pacer pacer({0, LastDeliveryMark::BeforeCall, false}, kTicksPerSecond);
  ASSERT_TRUE(pacer.admit(ms(1000), 200));
  pacer.beforeCall();
  pacer.afterCall(-1);
  EXPECT_FALSE(pacer.admit(ms(1001), 200));
}

TEST(LastDelivery, RecordedWhereEachRuleSays) {
  struct Case {
    LastDeliveryMark mark;
    int64_t afterAdmit, afterBefore, afterCall;
  } cases[] = {
      {LastDeliveryMark::AtGatePass, ms(1000), ms(1000), ms(1000)},
      {LastDeliveryMark::BeforeCall, 0, ms(1000), ms(1000)},
      {LastDeliveryMark::AfterDelivery, 0, 0, ms(1000)},
  };
  for (const Case& c : cases) {
    Pacer pacer({0, c.mark, true}, kTicksPerSecond);
    ASSERT_TRUE(pacer.admit(ms(1000), 200));
    EXPECT_EQ(pacer.lastDelivery(), c.afterAdmit);
    pacer.beforeCall();
    EXPECT_EQ(pacer.lastDelivery(), c.afterBefore);
    pacer.afterCall(0);
    EXPECT_EQ(pacer.lastDelivery(), c.afterCall);
  }
}

}  // namespace
}  // namespace kavrel
