// Conversion of counter intervals into 85.3 µs duration units.
#include "duration_units.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavrel {
namespace {

TEST(DurationUnits, TruncatesTowardZero) {
  const double perUnit = ticksPerDurationUnit(10'000'000);
  EXPECT_DOUBLE_EQ(perUnit, 853.0);
  EXPECT_EQ(ticksToDurationUnits(20'000, perUnit), 23) << "2 ms is 23.4 units";
  EXPECT_EQ(ticksToDurationUnits(3'000, perUnit), 3) << "0.3 ms";
  EXPECT_EQ(ticksToDurationUnits(852, perUnit), 0);
  EXPECT_EQ(ticksToDurationUnits(853, perUnit), 1);
  EXPECT_EQ(ticksToDurationUnits(-1'706, perUnit), -2);
}

TEST(DurationUnits, UsesTheCounterFrequencyItIsGiven) {
  // The 3.579545 MHz ACPI timer of older PCs.
  const double perUnit = ticksPerDurationUnit(3'579'545);
  EXPECT_EQ(ticksToDurationUnits(7'159, perUnit), 23) << "2 ms";
}

TEST(DurationUnits, SaturatesOutsideThirtyTwoBits) {
  const double perUnit = ticksPerDurationUnit(10'000'000);
  EXPECT_EQ(ticksToDurationUnits(std::numeric_limits<int64_t>::max(), perUnit), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ticksToDurationUnits(std::numeric_limits<int64_t>::min(), perUnit), std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace kavrel
