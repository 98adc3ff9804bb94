// The end of a burst in the receivers that clean their trains: the gate, cleaning, the repeat flag
// and the call, with the last delivery recorded only when a train went out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pacing.h"
#include "pulse_train_cleaning.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

struct CleanedDelivery {
  Pacer& pacer;
  const Settings& settings;
  TrainSink& sink;
  GlitchRule glitches;
};

// Finishes count gathered durations at counter reading now; cleaned must hold count elements.
void deliverCleanedBurst(const CleanedDelivery& to, const int32_t* durations, size_t count, int32_t* cleaned,
                         int64_t now);

}  // namespace kavrel
