// Median and 99th percentile of a set of measured latencies, as the benchmark prints them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchfigures {

struct LatencySummary {
  size_t count = 0;  // 0: nothing was measured, and the figures mean nothing
  double medianUs = 0;
  double p99Us = 0;
};

// latencies: counter ticks, in any order; ticksPerSecond > 0. The median of an even count is the
// mean of the two middle values; the 99th percentile is the nearest rank (the 198th of 200).
LatencySummary summariseLatencies(std::vector<int64_t> latencies, int64_t ticksPerSecond);

}  // namespace benchfigures
