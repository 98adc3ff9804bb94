// The Vanta receive loop without its waits: edges of DSR and quiet spells in, paced pulse
// trains out, delivered as gathered (no cleaning; a lone edge gives an empty train).
#pragma once

#include <cstdint>

#include "edge_loop.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

// How long DSR stays quiet before a burst counts as finished.
inline constexpr uint32_t kVantaQuietMs = 30;

class VantaLoop : public PacedEdgeLoop {
 public:
  VantaLoop(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink);

  void quiet(int64_t now) override;
};

}  // namespace kavrel
