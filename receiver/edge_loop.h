// What a receive loop that times line edges is told by its wait: an edge came, or the line stayed
// quiet for the loop's quiet time. PacedEdgeLoop holds what such loops keep: the burst being
// gathered, the pacing, and where trains go.
#pragma once

#include <cstdint>

#include "duration_units.h"
#include "edge_burst.h"
#include "pacing.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

class EdgeLoop {
 public:
  virtual ~EdgeLoop() = default;
  // An edge seen at counter reading now.
  virtual void edge(int64_t now) = 0;
  // No edge came for the quiet time; a burst being gathered is finished at counter reading now.
  virtual void quiet(int64_t now) = 0;
};

class PacedEdgeLoop : public EdgeLoop {
 public:
  void edge(int64_t now) override { burst_.edge(now); }
  const Pacer& pacer() const { return pacer_; }

 protected:
  PacedEdgeLoop(int64_t ticksPerSecond, const PacingRule& rule, const Settings& settings, TrainSink& sink)
      : settings_(settings), sink_(sink), burst_(ticksPerDurationUnit(ticksPerSecond)), pacer_(rule, ticksPerSecond) {}

  const Settings& settings_;
  TrainSink& sink_;
  EdgeBurst burst_;
  Pacer pacer_;
};

}  // namespace kavrel
