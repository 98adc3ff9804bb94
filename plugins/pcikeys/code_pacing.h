// Pacing of the tuner cards' key codes on the system time (100-nanosecond units): the event gate
// and the repeat flag against the last delivery, which a start sets to its own time.
#pragma once

#include <cstdint>
#include <optional>

namespace kavrel {

inline constexpr uint32_t kSystemTimeUnitsPerMs = 10000;

class CodePacer {
 public:
  // Polling starts at system time now: it counts as the last delivery.
  void start(uint64_t now) { lastDelivery_ = now; }

  // A code seen at system time now: nothing when the gate drops it, else its repeat flag, with
  // now recorded as the last delivery. The settings in milliseconds are scaled in unsigned 32
  // bits, so values above about seven minutes wrap.
  std::optional<bool> admit(uint64_t now, int32_t callbackFrequency, int32_t repeatGap);

  uint64_t lastDelivery() const { return lastDelivery_; }

 private:
  uint64_t lastDelivery_ = 0;
};

}  // namespace kavrel
