// Periods into Tandem2 period bytes, judged by the plug-in's own conversion: nearness on each
// clock, the choice of clock at its edge, level bits, long pulses and the length that ends a burst.
#include "period_encoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "period_byte.h"
#include "period_resolution.h"

namespace tandem2feeder {
namespace {

constexpr double kBurstEndLength = 200.5 * kUnit;  // halfway from 199 units (61 slow ticks) to 202 (62)
constexpr double kLongestPulse = 205 * kUnit;      // 63 slow ticks

double microsecondsOf(uint8_t periodByte) { return kavrel::periodDuration(periodByte) * kUnit; }
bool onSlowClock(uint8_t periodByte) { return (periodByte & kavrel::kPeriodSlowClockBit) != 0; }

TEST(PeriodEncoder, EveryPeriodComesBackWithinItsClocksResolution) {
  for (double us = 0; us < kBurstEndLength; us += 0.5) {
    for (bool pulse : {true, false}) {
      const uint8_t b = nearestPeriodByte(us, pulse);
      ASSERT_LE(std::fabs(microsecondsOf(b) - us), worstError(us)) << us << " µs gave 0x" << std::hex << int(b);
      ASSERT_EQ(onSlowClock(b), us > kFastScaleEdge) << us << " µs gave 0x" << std::hex << int(b);
    }
  }
}

TEST(PeriodEncoder, NearestBytesOfBothClocks) {
  const struct {
    double us;
    uint8_t space;  // the pulse is the same with the level bit set
  } cases[] = {
      {0, 0x00},
      {42, 0x00},                 // nearer 0 than one unit
      {43, 0x02},                 // 1 tick: 1 unit
      {853, 0x18},                // 12 ticks: 9.77, 10 units
      {4350, 0x7E},               // 63 ticks: the fast clock's longest, 51 units
      {4392, 0x7E},               // still nearer 51 units than 52
      {4393, 0xA0},               // 16 slow ticks: 52 units
      {9000, 0xC2},               // 33 slow ticks: 107 units (9127 µs), nearer than 32 ticks' 104 (8871 µs)
      {16974, 0xFA},              // 61 slow ticks: 199 units
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearestPeriodByte(c.us, false), c.space) << c.us << " µs";
    EXPECT_EQ(nearestPeriodByte(c.us, true), c.space | kavrel::kPeriodLevelBit) << c.us << " µs";
  }
}

TEST(PeriodEncoder, SpacesFromAboutSeventeenMillisecondsEndTheBurst) {
  const struct {
    double us;
    bool ends;
  } cases[] = {
      {0, false}, {4393, false}, {kBurstEndLength - 1, false}, {kBurstEndLength + 1, true}, {17230.6, true},
      {kLongestPulse, true}, {1e6, true}, {1e9, true},
  };
  for (const auto& c : cases) EXPECT_EQ(spaceEndsBurst(c.us), c.ends) << c.us << " µs";
  // A space just short of it is sent as the longest period that does not end a burst.
  EXPECT_EQ(nearestPeriodByte(kBurstEndLength - 1, false), 0xFA);
}

// The plug-in cleans a zero period away by adding it and the period after it to the one before.
double cleanedMicroseconds(const std::vector<uint8_t>& bytes) {
  double total = 0;
  for (uint8_t b : bytes) total += microsecondsOf(b);
  return total;
}

TEST(PeriodEncoder, LongPulsesGoOutAsPiecesJoinedByEmptySpaces) {
  const struct {
    double us;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {500, {0x0F}},                                               // 7 fast ticks: 6 units
      {kLongestPulse, {0xFF}},
      {kLongestPulse + 1, {0xFF, 0x00, 0x01}},                     // the rest rounds to nothing: still a pulse
      {25000, {0xFF, 0x00, 0xB7}},                                 // 7513.5 µs left: 27 slow ticks, 88 units
      {2 * kLongestPulse + 1000, {0xFF, 0x00, 0xFF, 0x00, 0x1F}},  // 1000 µs left: 15 fast ticks, 12 units
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes = pulseBytes(c.us);
    EXPECT_EQ(bytes, c.bytes) << c.us << " µs";
    for (size_t i = 0; i < bytes.size(); ++i)
      EXPECT_EQ(bytes[i] & kavrel::kPeriodLevelBit, i % 2 == 0 ? 1 : 0) << c.us << " µs, byte " << i;
    EXPECT_LE(std::fabs(cleanedMicroseconds(bytes) - c.us), worstError(c.us)) << c.us << " µs";
  }
}

}  // namespace
}  // namespace tandem2feeder
