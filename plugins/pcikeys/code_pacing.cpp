// Pacing of key codes on the system time.
#include "code_pacing.h"

namespace kavrel {
namespace {

uint64_t msBefore(uint64_t now, int32_t ms) {
  const uint32_t units = static_cast<uint32_t>(ms) * kSystemTimeUnitsPerMs;
  return now - units;
}

}  // namespace

std::optional<bool> CodePacer::admit(uint64_t now, int32_t callbackFrequency, int32_t repeatGap) {
  if (msBefore(now, callbackFrequency) < lastDelivery_) return std::nullopt;
  const bool repeat = msBefore(now, repeatGap) <= lastDelivery_;
  lastDelivery_ = now;
  return repeat;
}

}  // namespace kavrel
