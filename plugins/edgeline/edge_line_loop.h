// The edgeline receive loop without its waits: edges and quiet spells in, paced and cleaned
// pulse trains out.
#pragma once

#include <cstdint>

#include "edge_burst.h"
#include "edge_loop.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

// How long the line stays quiet before a burst counts as finished.
inline constexpr uint32_t kEdgeLineQuietMs = 15;

class EdgeLineLoop : public PacedEdgeLoop {
 public:
  EdgeLineLoop(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink);

  void quiet(int64_t now) override;

 private:
  int32_t cleaned_[EdgeBurst::kCapacity];
};

}  // namespace kavrel
