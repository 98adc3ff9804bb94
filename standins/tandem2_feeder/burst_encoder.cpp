// A recording into bursts of period bytes with their send times.
#include "burst_encoder.h"

#include <algorithm>
#include <cmath>

#include "period_encoder.h"

namespace tandem2feeder {

std::vector<EncodedBurst> encodeBursts(const std::vector<int64_t>& durations) {
  std::vector<EncodedBurst> bursts;
  std::vector<uint8_t> bytes;
  double now = 0;        // µs into the recording
  double lineFree = 0;   // when the previous burst's last byte has gone
  double firstSend = 0;
  const auto finishBurst = [&] {
    if (bytes.empty()) return;
    bytes.push_back(kBurstEndByte);
    const double transfer = bytes.size() * kMicrosecondsPerByte;
    const double send = bursts.empty() ? now - transfer : std::max(lineFree, now - transfer);
    if (bursts.empty()) firstSend = send;
    lineFree = send + transfer;
    bursts.push_back({std::move(bytes), std::llround(send - firstSend)});
    bytes.clear();
  };

  for (size_t i = 0; i < durations.size(); ++i) {
    const double period = static_cast<double>(durations[i]);
    if (i % 2 == 0) {
      const std::vector<uint8_t> pulse = pulseBytes(period);
      bytes.insert(bytes.end(), pulse.begin(), pulse.end());
    } else if (i + 1 == durations.size() || spaceEndsBurst(period)) {
      finishBurst();
    } else {
      bytes.push_back(nearestPeriodByte(period, false));
    }
    now += period;
  }
  finishBurst();
  return bursts;
}

}  // namespace tandem2feeder
