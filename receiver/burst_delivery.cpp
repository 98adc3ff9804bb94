// The end of a burst in the receivers that clean their trains.
#include "burst_delivery.h"

namespace kavrel {

void deliverCleanedBurst(const CleanedDelivery& to, const int32_t* durations, size_t count, int32_t* cleaned,
                         int64_t now) {
  if (!to.pacer.admit(now, to.settings.callbackFrequency())) return;
  const size_t length = cleanPulseTrain(durations, count, cleaned, to.glitches);
  if (length == 0) return;  // nothing to deliver: pacing keeps its state
  const bool repeat = to.pacer.isRepeat(to.settings.repeatGap());
  to.pacer.afterCall(to.sink.deliver(cleaned, length, repeat));
}

}  // namespace kavrel
