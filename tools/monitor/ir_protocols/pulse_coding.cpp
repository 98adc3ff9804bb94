// A pulse-distance / pulse-width reader driven by the timing table.
#include "pulse_coding.h"

#include <cmath>

namespace monitor::ir {
namespace {

bool fits(double microseconds, int nominal, double share) {
  return std::fabs(microseconds - nominal) <= allowance(nominal, share);
}

// Which of the two nominal values the element is (the nearer where both fit), or -1.
int bitValue(double microseconds, const std::array<int, 2>& nominal) {
  int best = -1;
  for (int value = 0; value < 2; ++value)
    if (fits(microseconds, nominal[value], kBitTolerance) &&
        (best < 0 || std::fabs(microseconds - nominal[value]) < std::fabs(microseconds - nominal[best])))
      best = value;
  return best;
}

std::vector<int> distinct(const std::array<int, 2>& nominal) {
  if (nominal[0] == nominal[1]) return {nominal[0]};
  return {nominal[0], nominal[1]};
}

TimingOff misfit(const PulseCodedTiming& timing, Role role, size_t index, double microseconds,
                 std::vector<int> nominal) {
  return {timing.family,
          role,
          index % 2 == 0,
          static_cast<int>(index / 2) + 1,
          microseconds,
          std::move(nominal),
          role == Role::Leader ? kLeaderTolerance : kBitTolerance};
}

}  // namespace

bool startsLike(const PulseCodedTiming& timing, const std::vector<double>& frame) {
  if (frame.size() < 2) return false;
  if (timing.leaderPulse != 0)
    return fits(frame[0], timing.leaderPulse, kLeaderTolerance) && fits(frame[1], timing.leaderSpace, kLeaderTolerance);
  return bitValue(frame[0], timing.bitPulse) >= 0 && bitValue(frame[1], timing.bitSpace) >= 0;
}

bool readPulseCoded(const PulseCodedTiming& timing, const std::vector<double>& frame, PulseCodedBits& bits,
                    Attempt& attempt) {
  size_t index = 0;
  if (timing.leaderPulse != 0) {
    for (int leader : {timing.leaderPulse, timing.leaderSpace}) {
      if (index < frame.size() && !fits(frame[index], leader, kLeaderTolerance)) {
        attempt = {Refusal{misfit(timing, Role::Leader, index, frame[index], {leader})}, static_cast<int>(index)};
        return false;
      }
      ++index;
    }
  }
  const bool pulseCarries = timing.bitPulse[0] != timing.bitPulse[1];
  bits = {0, 0};
  for (; index < frame.size(); ++index) {
    const bool pulse = index % 2 == 0;
    const std::array<int, 2>& nominal = pulse ? timing.bitPulse : timing.bitSpace;
    const int value = bitValue(frame[index], nominal);
    if (value < 0) {
      attempt = {Refusal{misfit(timing, Role::Bit, index, frame[index], distinct(nominal))}, static_cast<int>(index)};
      return false;
    }
    if (pulse == pulseCarries) {
      if (bits.count < 64) bits.value |= static_cast<uint64_t>(value) << bits.count;
      ++bits.count;
    }
  }

  const int pulses = static_cast<int>((frame.size() + 1) / 2);
  const int framing = (timing.leaderPulse != 0 ? 1 : 0) + (timing.stopPulse ? 1 : 0);
  WrongLength wrong{timing.family, false, pulses, {}};
  int nearest = -1;
  for (int count : timing.bitCounts) {
    if (count == 0 && !wrong.expected.empty()) continue;
    const int expected = count + framing;
    if (expected == pulses) return true;
    wrong.expected.push_back(expected);
    if (nearest < 0 || std::abs(expected - pulses) < nearest) nearest = std::abs(expected - pulses);
  }
  attempt = {Refusal{wrong}, static_cast<int>(frame.size()), nearest};
  return false;
}

}  // namespace monitor::ir
