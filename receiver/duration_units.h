// The duration unit of pulse trains: 85.3 microseconds.
#pragma once

#include <cstdint>

namespace kavrel {

inline constexpr double kSecondsPerDurationUnit = 8.53e-05;

// Counter ticks per duration unit, computed once per run from the counter frequency.
double ticksPerDurationUnit(int64_t ticksPerSecond);

// An interval of counter ticks in duration units, truncated toward zero; intervals beyond the
// 32-bit range saturate instead of being undefined.
int32_t ticksToDurationUnits(int64_t ticks, double ticksPerUnit);

}  // namespace kavrel
