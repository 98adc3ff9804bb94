// What the frame costs per event, from a gathered burst to the call of putEvent: the event gate,
// cleaning a 256-element train and the repeat decision, beside a plain copy of the same 1 KiB,
// which any delivery needs at least. Allocations per event are counted too; the one Java array
// is the virtual machine's, not ours, so the frame should make none.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "allocation_count.h"
#include "burst_delivery.h"
#include "pacing.h"
#include "pulse_train_cleaning.h"
#include "settings.h"
#include "train_sink.h"

namespace {

using namespace kavrel;

constexpr size_t kTrain = 256;
constexpr int64_t kTicksPerSecond = 10'000'000;

// An NEC-like burst of 256 durations in units, a glitch in every sixteen.
std::vector<int32_t> burst() {
  std::vector<int32_t> d(kTrain);
  for (size_t i = 0; i < kTrain; ++i) d[i] = i % 16 == 5 ? 2 : (i % 2 == 0 ? 7 : (i % 3 == 0 ? 20 : 7));
  return d;
}

class DiscardingSink : public TrainSink {
 public:
  int32_t deliver(const int32_t* train, size_t count, bool repeat) override {
    benchmark::DoNotOptimize(train);
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(repeat);
    return 0;
  }
};

// Every benchmark reports the same counters: the CSV reporter stops the program otherwise.
void countAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocations_per_event"] =
      benchmark::Counter(static_cast<double>(allocationsSoFar() - before) / state.iterations());
}

void PlainCopy(benchmark::State& state) {
  const std::vector<int32_t> source = burst();
  std::vector<int32_t> destination(kTrain);
  const uint64_t allocationsBefore = allocationsSoFar();
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), kTrain * sizeof(int32_t));
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  countAllocations(state, allocationsBefore);
  state.SetBytesProcessed(state.iterations() * kTrain * sizeof(int32_t));
}
BENCHMARK(PlainCopy);

void FrameEvent(benchmark::State& state) {
  const std::vector<int32_t> source = burst();
  std::vector<int32_t> cleaned(kTrain);
  Settings settings(200, 300);
  Pacer pacer({0, LastDeliveryMark::AfterDelivery, true}, kTicksPerSecond);
  DiscardingSink sink;
  const CleanedDelivery to{pacer, settings, sink, {3, GlitchComparison::Signed}};
  int64_t now = 0;
  const uint64_t allocationsBefore = allocationsSoFar();
  for (auto _ : state) {
    now += kTicksPerSecond;  // every event passes the gate
    deliverCleanedBurst(to, source.data(), kTrain, cleaned.data(), now);
    benchmark::ClobberMemory();
  }
  countAllocations(state, allocationsBefore);
  state.SetBytesProcessed(state.iterations() * kTrain * sizeof(int32_t));
}
BENCHMARK(FrameEvent);

}  // namespace

BENCHMARK_MAIN();
