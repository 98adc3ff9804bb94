// Pulse-train cleaning, one pass, no allocation.
#include "pulse_train_cleaning.h"

namespace kavrel {
namespace {

bool isGlitch(int32_t duration, GlitchRule rule) {
  if (rule.comparison == GlitchComparison::Unsigned)
    return static_cast<uint32_t>(duration) <= static_cast<uint32_t>(rule.threshold);
  return duration <= rule.threshold;
}

// Sums wrap at 32 bits, as the receivers always did.
int32_t wrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

size_t cleanPulseTrain(const int32_t* source, size_t count, int32_t* destination, GlitchRule rule) {
  size_t written = 0;
  for (size_t j = 0; j < count; ++j) {
    const int32_t duration = source[j];
    const bool glitch = isGlitch(duration, rule);
    if (written == 0) {
      // Only a sound element at an even index may start the train, so it starts with a pulse.
      if (j % 2 == 0 && !glitch) destination[written++] = duration;
    } else if (glitch) {
      // The glitch and the element after it vanish together, keeping pulses and gaps alternating.
      destination[written - 1] = wrappingAdd(destination[written - 1], duration);
      if (j + 1 < count) destination[written - 1] = wrappingAdd(destination[written - 1], source[j + 1]);
      ++j;
    } else {
      destination[written++] = duration;
    }
  }
  if (written > 0 && written % 2 == 0) --written;
  return written;
}

}  // namespace kavrel
