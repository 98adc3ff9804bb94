// The edgeline receive loop without its waits.
#include "edge_line_loop.h"

#include "burst_delivery.h"

namespace kavrel {
namespace {

constexpr PacingRule kEdgeLinePacing{0, LastDeliveryMark::AfterDelivery, true};
constexpr GlitchRule kEdgeLineGlitches{3, GlitchComparison::Signed};

}  // namespace

EdgeLineLoop::EdgeLineLoop(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink)
    : PacedEdgeLoop(ticksPerSecond, kEdgeLinePacing, settings, sink), cleaned_{} {}

void EdgeLineLoop::quiet(int64_t now) {
  if (!burst_.gathering()) return;
  deliverCleanedBurst({pacer_, settings_, sink_, kEdgeLineGlitches}, burst_.durations(), burst_.size(), cleaned_, now);
  burst_.clear();
}

}  // namespace kavrel
