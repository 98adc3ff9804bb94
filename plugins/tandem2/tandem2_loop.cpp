// The Tandem2 receive loop without its reads.
#include "tandem2_loop.h"

#include <algorithm>
#include <iterator>

#include "burst_delivery.h"
#include "period_byte.h"
#include "pulse_train_cleaning.h"

namespace kavrel {
namespace {

constexpr PacingRule kTandem2Pacing{0, LastDeliveryMark::AfterDelivery, true};
// Negative durations cannot occur, so with the unsigned comparison only a zero period is a glitch.
constexpr GlitchRule kTandem2Glitches{0, GlitchComparison::Unsigned};

}  // namespace

Tandem2Loop::Tandem2Loop(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink)
    : settings_(settings), sink_(sink), pacer_(kTandem2Pacing, ticksPerSecond) {}

void Tandem2Loop::periodByte(uint8_t value, int64_t now) {
  const int32_t duration = periodDuration(value);
  if (duration > kLongestBurstPeriod && !(value & kPeriodLevelBit)) {
    finishBurst(now);
  } else if (count_ < kCapacity) {
    durations_[count_++] = duration;
  }
}

void Tandem2Loop::finishBurst(int64_t now) {
  deliverCleanedBurst({pacer_, settings_, sink_, kTandem2Glitches}, durations_, count_, cleaned_, now);
  count_ = 0;
  std::fill(std::begin(durations_), std::end(durations_), 0);
}

}  // namespace kavrel
