// The Tandem2 receive loop without its reads: period bytes in, paced and cleaned pulse trains out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pacing.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

class Tandem2Loop {
 public:
  static constexpr size_t kCapacity = 256;

  Tandem2Loop(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink);

  // One byte from the receiver, read at counter reading now. A long period with the level bit
  // clear finishes the burst; any other period is stored while there is room.
  void periodByte(uint8_t value, int64_t now);

  size_t stored() const { return count_; }
  const Pacer& pacer() const { return pacer_; }

 private:
  void finishBurst(int64_t now);

  const Settings& settings_;
  TrainSink& sink_;
  Pacer pacer_;
  size_t count_ = 0;
  int32_t durations_[kCapacity] = {};
  int32_t cleaned_[kCapacity] = {};
};

}  // namespace kavrel
