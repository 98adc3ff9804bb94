// Tandem2 period bytes: both clocks, rounding half up at the edges, and which bytes end a burst.
#include "period_byte.h"

#include <gtest/gtest.h>

namespace kavrel {
namespace {

struct Case {
  uint8_t byte;
  int32_t duration;
};

TEST(PeriodDuration, BothClocksRoundHalfUp) {
  const Case cases[] = {
      {0x02, 1},    // 14400 Hz, 1 tick: 0.81
      {0x03, 1},    // the level bit does not change the length
      {0x06, 2},    // 3 ticks: 2.44
      {0x7E, 51},   // 63 ticks: 51.29
      {0x82, 3},    // 3600 Hz, 1 tick: 3.26
      {0x84, 7},    // 2 ticks: 6.51 rounds up
      {0x86, 10},   // 3 ticks: 9.77
      {0xFA, 199},  // 61 ticks: 198.6
      {0xFC, 202},  // 62 ticks: 201.9
      {0xFD, 202},
      {0xFE, 205},  // 63 ticks: 205.1
      {0x00, 0},
      {0x80, 0},
      {0x01, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(periodDuration(c.byte), c.duration) << "byte 0x" << std::hex << int(c.byte);
}

TEST(PeriodDuration, OnlyTheTwoLongestSlowPeriodsPassTheBurstEndLength) {
  for (int b = 0; b < 256; ++b) {
    const bool beyond = periodDuration(static_cast<uint8_t>(b)) > kLongestBurstPeriod;
    EXPECT_EQ(beyond, b >= 0xFC) << "byte 0x" << std::hex << b;
  }
}

}  // namespace
}  // namespace kavrel
