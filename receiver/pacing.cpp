// Event pacing shared by every receive loop.
#include "pacing.h"

namespace kavrel {

int64_t elapsedMilliseconds(int64_t now, int64_t lastDelivery, int64_t ticksPerSecond) {
  // Unsigned arithmetic wraps where the signed form would be undefined; the bits are the same.
  const uint64_t interval = static_cast<uint64_t>(now) - static_cast<uint64_t>(lastDelivery);
  const int64_t scaled = static_cast<int64_t>(interval * 1000u);
  return scaled / ticksPerSecond;
}

Pacer::Pacer(const PacingRule& rule, int64_t ticksPerSecond)
    : rule_(rule), ticksPerSecond_(ticksPerSecond), lastDelivery_(rule.initialLastDelivery) {}

bool Pacer::admit(int64_t now, int32_t callbackFrequency) {
  now_ = now;
  elapsed_ = elapsedMilliseconds(now, lastDelivery_, ticksPerSecond_);
  const bool open = forced_ || elapsed_ >= static_cast<int64_t>(callbackFrequency);
  if (open && rule_.mark == LastDeliveryMark::AtGatePass) lastDelivery_ = now_;
  return open;
}

bool Pacer::isRepeat(int32_t repeatGap) const { return elapsed_ <= static_cast<int64_t>(repeatGap); }

void Pacer::beforeCall() {
  if (rule_.mark == LastDeliveryMark::BeforeCall) lastDelivery_ = now_;
}

void Pacer::afterCall(int32_t putEventResult) {
  if (rule_.forcedDelivery) forced_ = putEventResult == -1;
  if (rule_.mark == LastDeliveryMark::AfterDelivery) lastDelivery_ = now_;
}

}  // namespace kavrel
