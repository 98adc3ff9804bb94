// The Vanta receive loop without its waits.
#include "vanta_loop.h"

namespace kavrel {
namespace {

constexpr PacingRule kVantaPacing{0, LastDeliveryMark::AfterDelivery, true};

}  // namespace

VantaLoop::VantaLoop(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink)
    : PacedEdgeLoop(ticksPerSecond, kVantaPacing, settings, sink) {}

void VantaLoop::quiet(int64_t now) {
  if (!burst_.gathering()) return;
  if (pacer_.admit(now, settings_.callbackFrequency())) {
    const bool repeat = pacer_.isRepeat(settings_.repeatGap());
    pacer_.afterCall(sink_.deliver(burst_.durations(), burst_.size(), repeat));
  }
  burst_.clear();
}

}  // namespace kavrel
