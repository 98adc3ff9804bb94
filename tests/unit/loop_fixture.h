// What the receive-loop tests share: a virtual 10 MHz counter, the settings, a recording sink and
// the loop under test, driven an hour after boot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "recording_sink.h"
#include "settings.h"

namespace kavrel {

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline int64_t us(int64_t n) { return n * 10; }
inline int64_t ms(int64_t n) { return n * 10'000; }

template <typename Loop>
class LoopFixture : public testing::Test {
 protected:
  // Edges at the given offsets (µs) from start, then quietMs without one; returns the burst's end.
  int64_t burst(int64_t start, const std::vector<int64_t>& offsetsUs, uint32_t quietMs) {
    int64_t last = start;
    for (int64_t offset : offsetsUs) loop.edge(last = start + us(offset));
    loop.quiet(last + ms(quietMs));
    return last + ms(quietMs);
  }

  Settings settings{200, 300};
  RecordingSink sink;
  Loop loop{kTicksPerSecond, settings, sink};
  const int64_t t0 = ms(3'600'000);
};

}  // namespace kavrel
