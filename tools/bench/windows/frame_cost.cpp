// frame-cost: what the frame costs per event as a Windows build runs it, beside its floor, a
// plain copy of the same 1 KiB, both timed here by the performance counter (no Google Benchmark
// on mingw). Each figure is the median of repetitions of a fixed number of events, that number
// chosen so one repetition lasts long enough for the counter to time it well.
//   frame-cost       prints "frame|x86 or x64|COPY_NS|EVENT_NS", nanoseconds per event
#include <cstdint>
#include <cstdio>
#include <vector>

#include "frame_work.h"
#include "latency_summary.h"
#include "performance_counter.h"

namespace {

constexpr int kRepetitions = 15;
constexpr int64_t kRepetitionMs = 20;

template <class Work>
int64_t timeEvents(Work& work, uint64_t events) {
  const int64_t start = benchcounter::now();
  for (uint64_t i = 0; i < events; ++i) work.once();
  return benchcounter::now() - start;
}

template <class Work>
double nanosecondsPerEvent() {
  Work work;
  const int64_t frequency = benchcounter::ticksPerSecond();
  const int64_t repetitionTicks = frequency * kRepetitionMs / 1000;
  // Doubled until a run lasts a repetition; the runs warm the caches too.
  uint64_t events = 1;
  while (timeEvents(work, events) < repetitionTicks) events *= 2;
  std::vector<int64_t> ticks;
  for (int i = 0; i < kRepetitions; ++i) ticks.push_back(timeEvents(work, events));
  return benchfigures::summariseLatencies(ticks, frequency).medianUs * 1000 / static_cast<double>(events);
}

}  // namespace

int main() {
  const double copy = nanosecondsPerEvent<benchframe::PlainCopy>();
  const double event = nanosecondsPerEvent<benchframe::FrameEvent>();
  std::printf("frame|%s|%.1f|%.1f\n", sizeof(void*) == 8 ? "x64" : "x86", copy, event);
  return 0;
}
