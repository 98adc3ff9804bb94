// The two sets of pacing settings of a pcikeys plug-in: the values its receive loop works with,
// which the direct interface exchanges, and the values the Java application last set and reads
// back. They start apart (70/200 and 200/250) and meet only through the Java setters.
#pragma once

#include <atomic>
#include <cstdint>

#include "settings.h"

namespace kavrel {

class LoopSettings {
 public:
  int32_t callbackFrequency() const { return callbackFrequency_.load(std::memory_order_relaxed); }
  int32_t repeatGap() const { return repeatGap_.load(std::memory_order_relaxed); }
  // Each returns the value it replaced.
  int32_t exchangeCallbackFrequency(int32_t v) { return callbackFrequency_.exchange(v); }
  int32_t exchangeRepeatGap(int32_t v) { return repeatGap_.exchange(v); }

 private:
  std::atomic<int32_t> callbackFrequency_{70};
  std::atomic<int32_t> repeatGap_{200};
};

class GeniusSettings {
 public:
  LoopSettings loop;
  Settings java{200, 250};

  // The Java setters store the value on both sides and return the loop's previous value.
  int32_t setCallbackFrequencyFromJava(int32_t v) {
    java.setCallbackFrequency(v);
    return loop.exchangeCallbackFrequency(v);
  }
  int32_t setRepeatGapFromJava(int32_t v) {
    java.setRepeatGap(v);
    return loop.exchangeRepeatGap(v);
  }
};

}  // namespace kavrel
