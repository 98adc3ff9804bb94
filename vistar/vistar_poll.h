// The vistar receive loop without cardpult: one polled key byte in, a paced one-element train out.
#pragma once

#include <cstdint>

#include "pacing.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

// The byte cardpult's GetCode leaves when no key is pressed.
inline constexpr uint8_t kNoCardKey = 255;

class VistarPoll {
 public:
  VistarPoll(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink);

  // The key byte of one poll and the counter reading taken before it; true when the loop pauses
  // before the next poll, false after a delivery.
  bool poll(uint8_t keyByte, int64_t now);

  const Pacer& pacer() const { return pacer_; }

 private:
  const Settings& settings_;
  TrainSink& sink_;
  Pacer pacer_;
};

}  // namespace kavrel
