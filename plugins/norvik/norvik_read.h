// The norvik receive loop without its library: each key value in, paced key codes out, and what
// the loop does next.
#pragma once

#include <cstdint>

#include "code_sink.h"
#include "pacing.h"
#include "settings.h"

namespace kavrel {

enum class NorvikNext {
  ReadAtOnce,     // after a delivery or a 255
  PauseThenRead,  // the gate dropped the key
  End,            // the library answered -1
};

class NorvikRead {
 public:
  NorvikRead(int64_t ticksPerSecond, const Settings& settings, CodeSink& sink);

  // The value of one read and the counter read just before it.
  NorvikNext read(int32_t value, int64_t now);

  const Pacer& pacer() const { return pacer_; }

 private:
  const Settings& settings_;
  CodeSink& sink_;
  Pacer pacer_;
};

}  // namespace kavrel
