// Conversion of counter intervals into duration units.
#include "duration_units.h"

#include <cstdint>
#include <limits>

namespace kavrel {

double ticksPerDurationUnit(int64_t ticksPerSecond) {
  return static_cast<double>(ticksPerSecond) * kSecondsPerDurationUnit;
}

int32_t ticksToDurationUnits(int64_t ticks, double ticksPerUnit) {
  const double units = static_cast<double>(ticks) / ticksPerUnit;
  if (!(units < 2147483648.0)) return std::numeric_limits<int32_t>::max();  // also NaN
  if (units <= -2147483649.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(units);
}

}  // namespace kavrel
