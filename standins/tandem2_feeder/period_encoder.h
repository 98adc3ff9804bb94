// One period of a recorded infrared signal as the period bytes a Tandem2 receiver would send for
// it, judged by the plug-in's own reading of those bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace tandem2feeder {

// What the plug-in makes of a period byte, in microseconds.
double decodedMicroseconds(uint8_t periodByte);

// The byte nearest to the period. The 14400 Hz clock when it gives the nearest value (periods up to
// about 4.39 ms), else the 3600 Hz one; the level bit set for a pulse.
uint8_t nearestPeriodByte(double microseconds, bool pulse);

// The bytes for a pulse. One longer than the 3600 Hz clock's 63 ticks (about 17.5 ms) goes out as
// pieces of 63 ticks joined by empty spaces: the plug-in cleans an empty period away by adding it
// and the period after it to the one before, so the train gets the whole pulse back.
std::vector<uint8_t> pulseBytes(double microseconds);

// Whether a space ends its burst instead of going out as a period: its nearest byte is one the
// plug-in takes as a burst's end (spaces of about 17.1 ms or more).
bool spaceEndsBurst(double microseconds);

inline constexpr uint8_t kBurstEndByte = 0xFC;  // 62 ticks of the 3600 Hz clock, level bit clear

}  // namespace tandem2feeder
