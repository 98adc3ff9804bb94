// The receive loop of the plug-ins that poll a library for one key code at a time and hand it to
// Java as an array of one element, with the library left out: a code in, a paced delivery out.
#pragma once

#include <cstdint>

#include "pacing.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

class KeyArrayPoll {
 public:
  static constexpr int32_t kNoKey = -1;

  KeyArrayPoll(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink);

  // A code polled at counter reading now (kNoKey for none); true when the loop pauses before the
  // next poll, false after a delivery.
  bool poll(int32_t code, int64_t now);

  const Pacer& pacer() const { return pacer_; }

 private:
  const Settings& settings_;
  TrainSink& sink_;
  Pacer pacer_;
};

}  // namespace kavrel
