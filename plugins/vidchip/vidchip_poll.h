// The vidchip receive loop without its library: one key byte in, a paced key code out.
#pragma once

#include <cstdint>

#include "code_sink.h"
#include "pacing.h"
#include "settings.h"

namespace kavrel {

class VidchipPoll {
 public:
  VidchipPoll(int64_t ticksPerSecond, const Settings& settings, CodeSink& sink);

  // The key byte of one successful read (0: no key) and the counter read after it; true when
  // the loop pauses before the next read, false after a delivery.
  bool poll(uint8_t keyByte, int64_t now);

  const Pacer& pacer() const { return pacer_; }

 private:
  const Settings& settings_;
  CodeSink& sink_;
  Pacer pacer_;
};

}  // namespace kavrel
