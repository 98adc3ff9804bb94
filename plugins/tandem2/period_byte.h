// Tandem2 period bytes: the receiver sends one per period of the infrared signal, with the
// period's length in ticks of one of two clocks and the signal level.
#pragma once

#include <cstdint>

namespace kavrel {

// Bit 0: level; bits 1 to 6: length in ticks; bit 7: set for the 3600 Hz clock, clear for 14400 Hz.
inline constexpr uint8_t kPeriodLevelBit = 0x01;
inline constexpr uint8_t kPeriodSlowClockBit = 0x80;

// The period in duration units, rounded half up: 0 to 51 on the fast clock, 0 to 205 on the slow one.
int32_t periodDuration(uint8_t periodByte);

// Periods this long with the level bit clear end a burst; only 0xFC and 0xFE are.
inline constexpr int32_t kLongestBurstPeriod = 200;

}  // namespace kavrel
