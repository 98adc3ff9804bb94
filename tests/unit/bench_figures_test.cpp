// The benchmark's arithmetic: latency median and 99th percentile, and processor share.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "cpu_share.h"
#include "latency_summary.h"

namespace benchfigures {
namespace {

TEST(LatencySummary, MedianAndNearestRankPercentileInMicroseconds) {
  const struct {
    std::vector<int64_t> ticks;
    double median, p99;
  } cases[] = {
      {{7}, 7, 7},
      {{9, 1}, 5, 9},           // even count: the middle two averaged
      {{3, 1, 2}, 2, 3},        // unsorted input
      {{4, 4, 4, 4}, 4, 4},
  };
  for (const auto& c : cases) {
    const LatencySummary s = summariseLatencies(c.ticks, 1'000'000);
    EXPECT_EQ(s.count, c.ticks.size());
    EXPECT_DOUBLE_EQ(s.medianUs, c.median) << ::testing::PrintToString(c.ticks);
    EXPECT_DOUBLE_EQ(s.p99Us, c.p99) << ::testing::PrintToString(c.ticks);
  }
}

TEST(LatencySummary, TwoHundredBurstsTakeThe198thAsTheirPercentile) {
  std::vector<int64_t> ticks(200);
  std::iota(ticks.begin(), ticks.end(), 1);  // 1 .. 200
  std::shuffle(ticks.begin(), ticks.end(), std::mt19937(7));
  const LatencySummary s = summariseLatencies(ticks, 10'000'000);  // 100 ns ticks
  EXPECT_DOUBLE_EQ(s.medianUs, 100.5 * 0.1);
  EXPECT_DOUBLE_EQ(s.p99Us, 198 * 0.1);
  // One slow burst in a hundred does not reach the percentile; two do.
  std::vector<int64_t> fast(100, 10);
  fast[0] = 1000;
  EXPECT_DOUBLE_EQ(summariseLatencies(fast, 1'000'000).p99Us, 10);
  fast[1] = 1000;
  EXPECT_DOUBLE_EQ(summariseLatencies(fast, 1'000'000).p99Us, 1000);
}

TEST(LatencySummary, NothingMeasuredGivesACountOfZero) {
  EXPECT_EQ(summariseLatencies({}, 1000).count, 0u);
  EXPECT_EQ(summariseLatencies({5}, 0).p99Us, 0);
}

TEST(CpuShare, PercentOfOneCoreLessTheMeasuringPart) {
  EXPECT_DOUBLE_EQ(cpuSharePercent(200'000, 0, 100'000'000), 0.2);     // 20 ms in 10 s
  EXPECT_DOUBLE_EQ(cpuSharePercent(300'000, 100'000, 100'000'000), 0.2);
  EXPECT_DOUBLE_EQ(cpuSharePercent(250'000'000, 0, 100'000'000), 250);  // threads on several cores
  EXPECT_DOUBLE_EQ(cpuSharePercent(100'000, 200'000, 100'000'000), 0);  // counters coarser than the measurer
  EXPECT_DOUBLE_EQ(cpuSharePercent(100'000, 0, 0), 0);
}

}  // namespace
}  // namespace benchfigures
