// Periods into Tandem2 period bytes.
#include "period_encoder.h"

#include <cmath>

#include "duration_units.h"
#include "period_byte.h"

namespace tandem2feeder {
namespace {

constexpr int kMostTicks = 63;
constexpr uint8_t kLongestPulseByte = 0xFF;
constexpr uint8_t kEmptySpaceByte = 0x00;

uint8_t periodByte(bool slowClock, int ticks, bool pulse) {
  return static_cast<uint8_t>((slowClock ? kavrel::kPeriodSlowClockBit : 0) | ticks << 1 |
                              (pulse ? kavrel::kPeriodLevelBit : 0));
}

}  // namespace

double decodedMicroseconds(uint8_t periodByte) {
  return kavrel::periodDuration(periodByte) * kavrel::kSecondsPerDurationUnit * 1e6;
}

uint8_t nearestPeriodByte(double microseconds, bool pulse) {
  // The fast clock reaches every whole unit up to its longest period, so it is the nearer one
  // up to half a unit beyond that.
  const double halfUnit = kavrel::kSecondsPerDurationUnit * 1e6 / 2;
  const bool slowClock = microseconds > decodedMicroseconds(periodByte(false, kMostTicks, pulse)) + halfUnit;
  uint8_t nearest = periodByte(slowClock, 0, pulse);
  for (int ticks = 1; ticks <= kMostTicks; ++ticks) {
    const uint8_t candidate = periodByte(slowClock, ticks, pulse);
    if (std::fabs(decodedMicroseconds(candidate) - microseconds) < std::fabs(decodedMicroseconds(nearest) - microseconds))
      nearest = candidate;
  }
  return nearest;
}

std::vector<uint8_t> pulseBytes(double microseconds) {
  std::vector<uint8_t> bytes;
  const double piece = decodedMicroseconds(kLongestPulseByte);
  for (; microseconds > piece; microseconds -= piece) {
    bytes.push_back(kLongestPulseByte);
    bytes.push_back(kEmptySpaceByte);
  }
  bytes.push_back(nearestPeriodByte(microseconds, true));
  return bytes;
}

bool spaceEndsBurst(double microseconds) {
  return kavrel::periodDuration(nearestPeriodByte(microseconds, false)) > kavrel::kLongestBurstPeriod;
}

}  // namespace tandem2feeder
