// A mode2 recording as the bursts of period bytes a Tandem2 receiver would send, each with the time
// to send it so that the gaps between bursts stay those of the recording.
#pragma once

#include <cstdint>
#include <vector>

namespace tandem2feeder {

struct EncodedBurst {
  std::vector<uint8_t> bytes;  // the burst's periods, then the end byte
  int64_t sendAt;              // µs after the first burst is sent
};

// The time 115200 baud, 8N1, takes to carry one byte.
inline constexpr double kMicrosecondsPerByte = 10 * 1e6 / 115200;

// durations: µs, alternating pulse and space, the first a pulse. A space long enough to end a
// burst, and the end of the recording, end the burst with the end byte instead of a period; such
// a space becomes silence on the line. Each burst is sent so that, at 115200 baud, its end byte
// arrives as its last pulse ended in the recording, plus the same offset for every burst.
std::vector<EncodedBurst> encodeBursts(const std::vector<int64_t>& durations);

}  // namespace tandem2feeder
