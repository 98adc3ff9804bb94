// The edgeline receive loop without its waits.
#include "edge_line_loop.h"

#include "pulse_train_cleaning.h"

namespace kavrel {
namespace {

constexpr PacingRule kEdgeLinePacing{0, LastDeliveryMark::AfterDelivery, true};
constexpr GlitchRule kEdgeLineGlitches{3, GlitchComparison::Signed};

}  // namespace

EdgeLineLoop::EdgeLineLoop(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink)
    : PacedEdgeLoop(ticksPerSecond, kEdgeLinePacing, settings, sink), cleaned_{} {}

void EdgeLineLoop::quiet(int64_t now) {
  if (!burst_.gathering()) return;
  if (pacer_.admit(now, settings_.callbackFrequency())) {
    const size_t count = cleanPulseTrain(burst_.durations(), burst_.size(), cleaned_, kEdgeLineGlitches);
    if (count > 0) {
      const bool repeat = pacer_.isRepeat(settings_.repeatGap());
      pacer_.afterCall(sink_.deliver(cleaned_, count, repeat));
    }
  }
  burst_.clear();
}

}  // namespace kavrel
