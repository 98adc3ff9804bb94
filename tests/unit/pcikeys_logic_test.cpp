// The pcikeys plug-ins' pure parts: the choice of a card's configuration, the three status
// decodings, the pacing of codes on the system time, and the two sets of settings.
#include <gtest/gtest.h>

#include <vector>

#include "code_pacing.h"
#include "genius_settings.h"
#include "resource_choice.h"
#include "status_decoding.h"

namespace kavrel {
namespace {

std::vector<Configuration> order(uint32_t status, uint32_t problem) {
  const ConfigurationOrder o = configurationsToTry(status, problem);
  return std::vector<Configuration>(o.tried, o.tried + o.count);
}

TEST(ConfigurationChoice, AllocatedUnlessTroubledThenForcedThenBootUnlessDisabledInHardware) {
  using C = Configuration;
  const uint32_t started = 0x0000000A;  // DN_STARTED | DN_DRIVER_LOADED-ish bits
  EXPECT_EQ(order(started, 0), (std::vector<C>{C::Allocated, C::Forced, C::Boot}));
  EXPECT_EQ(order(started, 29), (std::vector<C>{C::Allocated, C::Forced, C::Boot})) << "no problem flag: 29 means nothing";
  EXPECT_EQ(order(started | kDeviceHasProblem, 28), (std::vector<C>{C::Forced, C::Boot}));
  EXPECT_EQ(order(started | kDeviceHasProblem, 29), (std::vector<C>{C::Forced}));
}

TEST(ConfigurationChoice, EmptyMemoryRangeEndsOneBeforeItsBase) {
  EXPECT_TRUE(isNonEmptyRange(0xE0000000, 0xE00003FF));
  EXPECT_TRUE(isNonEmptyRange(0xE0000000, 0xE0000000));
  EXPECT_FALSE(isNonEmptyRange(0xE0000000, 0xDFFFFFFF));
  EXPECT_FALSE(isNonEmptyRange(0, UINT64_MAX));
  EXPECT_TRUE(isNonEmptyRange(0x1'2000'0000ull, 0x1'2000'03FFull));
}

TEST(StatusDecoding, EachBuildReadsItsDwordAndItsBits) {
  using D = StatusDecoding;
  EXPECT_EQ(statusDwordIndex(D::KeyInBits8To15), 0x60u);
  EXPECT_EQ(statusDwordIndex(D::FlagBit18CodeBits20To27), 0x6Du);
  EXPECT_EQ(statusDwordIndex(D::KeyBelowC0), 0x6Du);

  struct Case {
    D decoding;
    uint32_t raw;
    bool firstPoll;
    std::optional<int32_t> code;
  } cases[] = {
      {D::KeyInBits8To15, 0xFFFF00FF, false, std::nullopt},
      {D::KeyInBits8To15, 0x00002A00, false, 0x2A},
      {D::KeyInBits8To15, 0x00002A00, true, 0x2A},
      {D::KeyInBits8To15, 0x0000FF00, false, 0xFF},
      {D::FlagBit18CodeBits20To27, 0xFFFBFFFF, false, std::nullopt},
      {D::FlagBit18CodeBits20To27, 0x0AB40000, false, 0xAB},
      {D::FlagBit18CodeBits20To27, 0xF0040000, true, 0},
      {D::FlagBit18CodeBits20To27, 0xFFFFFFFF, false, 0xFF},
      {D::KeyBelowC0, 0x0000C000, true, std::nullopt},
      {D::KeyBelowC0, 0x0000C000, false, 0xC0},
      {D::KeyBelowC0, 0x0000BF00, true, 0xBF},
      {D::KeyBelowC0, 0x0000C100, false, std::nullopt},
      {D::KeyBelowC0, 0x0000FF00, false, std::nullopt},
      {D::KeyBelowC0, 0x0000FF00, true, std::nullopt},
      {D::KeyBelowC0, 0xFFFF00FF, false, 0},
      {D::KeyBelowC0, 0x00000000, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeStatus(c.decoding, c.raw, c.firstPoll), c.code)
        << "decoding " << static_cast<int>(c.decoding) << " of " << std::hex << c.raw << (c.firstPoll ? " on the first poll" : "");
}

TEST(StatusDecoding, PrintedValueIsTheCodeShiftedByFourExceptInPcikeys2) {
  EXPECT_EQ(printedCode(StatusDecoding::KeyInBits8To15, 0x2A), 2);
  EXPECT_EQ(printedCode(StatusDecoding::KeyBelowC0, 0xC0), 0xC);
  EXPECT_EQ(printedCode(StatusDecoding::FlagBit18CodeBits20To27, 0xAB), 0xAB);
}

constexpr uint64_t kStart = 132'000'000'000'000'000ull;  // a system time in 2019
constexpr uint64_t ms(uint64_t n) { return n * 10'000; }

TEST(CodePacing, GateAndRepeatFlagOnTheSystemTime) {
  struct Step {
    uint64_t at;  // after the start
    std::optional<bool> expected;
  };
  // Default loop settings, 70 and 200; each step's time counts from the start.
  const Step steps[] = {
      {ms(69), std::nullopt},          // within 70 ms of the start, which counts as a delivery
      {ms(70), true},                  // exactly 70 ms: delivered, within 200 ms: a repeat
      {ms(120), std::nullopt},         // 50 ms after it: dropped
      {ms(220), true},                 // 150 ms after it
      {ms(470), false},                // 250 ms after it
      {ms(670), true},                 // exactly 200 ms: a repeat
      {ms(870) + 1, false},            // 100 ns beyond 200 ms: not
      {ms(870) + 1 + ms(70) - 1, std::nullopt},  // 100 ns short of 70 ms, no rounding
  };
  CodePacer pacer;
  pacer.start(kStart);
  for (const Step& s : steps) EXPECT_EQ(pacer.admit(kStart + s.at, 70, 200), s.expected) << "at " << s.at / 10 << " us";
}

TEST(CodePacing, ClockSetBackDropsCodesUntilItPassesTheLastDeliveryAgain) {
  CodePacer pacer;
  pacer.start(kStart);
  ASSERT_EQ(pacer.admit(kStart + ms(1000), 70, 200), false);
  const uint64_t last = kStart + ms(1000);
  EXPECT_EQ(pacer.admit(last - ms(3600'000), 70, 200), std::nullopt) << "an hour back";
  EXPECT_EQ(pacer.admit(last + ms(69), 70, 200), std::nullopt);
  EXPECT_EQ(pacer.lastDelivery(), last) << "dropped codes leave the last delivery";
  EXPECT_EQ(pacer.admit(last + ms(70), 70, 200), true);
}

TEST(CodePacing, SettingsAreScaledInUnsigned32Bits) {
  CodePacer pacer;
  pacer.start(kStart);
  EXPECT_EQ(pacer.admit(kStart, 0, 0), true) << "0 ms: every code passes; equal times count as a repeat";
  // 429497 ms * 10000 wraps to 4294970000 - 2^32 = 2704 units.
  EXPECT_EQ(pacer.admit(kStart + 2704, 429'497, -1), true)
      << "-1 ms wraps to 2^32 - 10000 units, so the previous delivery counts as recent: a repeat";
  EXPECT_EQ(pacer.admit(kStart + 2704 + 2703, 429'497, 0), std::nullopt);
}

TEST(GeniusSettings, JavaSideAndLoopSideStartApartAndMeetThroughTheJavaSetters) {
  GeniusSettings s;
  EXPECT_EQ(s.java.callbackFrequency(), 200);
  EXPECT_EQ(s.java.repeatGap(), 250);
  EXPECT_EQ(s.loop.callbackFrequency(), 70);
  EXPECT_EQ(s.loop.repeatGap(), 200);

  EXPECT_EQ(s.setRepeatGapFromJava(300), 200) << "the loop's previous value";
  EXPECT_EQ(s.java.repeatGap(), 300);
  EXPECT_EQ(s.loop.repeatGap(), 300);

  EXPECT_EQ(s.loop.exchangeCallbackFrequency(100), 70);
  EXPECT_EQ(s.java.callbackFrequency(), 200) << "a direct setter leaves the Java side";
  EXPECT_EQ(s.setCallbackFrequencyFromJava(-5), 100);
  EXPECT_EQ(s.java.callbackFrequency(), -5);
  EXPECT_EQ(s.loop.callbackFrequency(), -5);
}

}  // namespace
}  // namespace kavrel
