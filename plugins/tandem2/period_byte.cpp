// Tandem2 period bytes into duration units.
#include "period_byte.h"

#include <cmath>

#include "duration_units.h"

namespace kavrel {

int32_t periodDuration(uint8_t periodByte) {
  const int ticks = (periodByte >> 1) & 0x3F;
  const double clockHz = (periodByte & kPeriodSlowClockBit) ? 3600.0 : 14400.0;
  // Divided in this order, as the receiver's makers did, so results at the rounding edge agree.
  const double units = ticks / kSecondsPerDurationUnit / clockHz;
  const double whole = std::floor(units);
  return static_cast<int32_t>(units - whole < 0.5 ? whole : std::ceil(units));
}

}  // namespace kavrel
