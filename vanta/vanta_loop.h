// The Vanta receive loop without its waits: edges of DSR and quiet spells in, paced pulse
// trains out, delivered as gathered (no cleaning; a lone edge gives an empty train).
#pragma once

#include <cstdint>

#include "edge_burst.h"
#include "edge_loop.h"
#include "pacing.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

// How long DSR stays quiet before a burst counts as finished.
inline constexpr uint32_t kVantaQuietMs = 30;

class VantaLoop : public EdgeLoop {
 public:
  VantaLoop(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink);

  void edge(int64_t now) override { burst_.edge(now); }
  void quiet(int64_t now) override;

  const Pacer& pacer() const { return pacer_; }

 private:
  const Settings& settings_;
  TrainSink& sink_;
  EdgeBurst burst_;
  Pacer pacer_;
};

}  // namespace kavrel
