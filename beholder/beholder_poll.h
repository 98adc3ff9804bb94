// The Beholder receive loop without its library: one polled code in, a paced one-element train out.
#pragma once

#include <cstdint>

#include "pacing.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

inline constexpr int32_t kNoBeholderKey = -1;

// The library's answer as the loop sees it: 255 and above mean no key, like -1.
int32_t beholderKeyCode(int32_t libraryCode);

class BeholderPoll {
 public:
  BeholderPoll(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink);

  // A code read at counter reading now (kNoBeholderKey for none); true when the loop pauses
  // before the next poll, false after a delivery.
  bool poll(int32_t code, int64_t now);

  const Pacer& pacer() const { return pacer_; }

 private:
  const Settings& settings_;
  TrainSink& sink_;
  Pacer pacer_;
};

}  // namespace kavrel
