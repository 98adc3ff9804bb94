// Median and 99th percentile of measured latencies.
#include "latency_summary.h"

#include <algorithm>

namespace benchfigures {

LatencySummary summariseLatencies(std::vector<int64_t> latencies, int64_t ticksPerSecond) {
  LatencySummary summary;
  summary.count = latencies.size();
  if (latencies.empty() || ticksPerSecond <= 0) return summary;
  std::sort(latencies.begin(), latencies.end());
  const double usPerTick = 1e6 / static_cast<double>(ticksPerSecond);
  const size_t n = latencies.size();
  const double median = n % 2 ? static_cast<double>(latencies[n / 2])
                              : (static_cast<double>(latencies[n / 2 - 1]) + static_cast<double>(latencies[n / 2])) / 2;
  // Nearest rank: the smallest value with at least 99 % of the samples at or below it.
  const size_t rank = (n * 99 + 99) / 100;
  summary.medianUs = median * usPerTick;
  summary.p99Us = static_cast<double>(latencies[rank - 1]) * usPerTick;
  return summary;
}

}  // namespace benchfigures
