// What the frame costs per event, from a gathered burst to the call of putEvent: the event gate,
// cleaning a 256-element train and the repeat decision, beside a plain copy of the same 1 KiB,
// which any delivery needs at least. Allocations per event are counted too; the one Java array
// is the virtual machine's, not ours, so the frame should make none.
#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "frame_work.h"

namespace {

using kavrel::allocationsSoFar;

// Every benchmark reports the same counters: the CSV reporter stops the program otherwise.
void countAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocations_per_event"] =
      benchmark::Counter(static_cast<double>(allocationsSoFar() - before) / state.iterations());
}

template <class Work>
void timeEvents(benchmark::State& state) {
  Work work;
  const uint64_t allocationsBefore = allocationsSoFar();
  for (auto _ : state) work.once();
  countAllocations(state, allocationsBefore);
  state.SetBytesProcessed(state.iterations() * benchframe::kTrainBytes);
}

void PlainCopy(benchmark::State& state) { timeEvents<benchframe::PlainCopy>(state); }
BENCHMARK(PlainCopy);

void FrameEvent(benchmark::State& state) { timeEvents<benchframe::FrameEvent>(state); }
BENCHMARK(FrameEvent);

}  // namespace

BENCHMARK_MAIN();
