// The processor time this process has used so far, from its own counters, with the real time.
#pragma once

#include <cstdint>
#include <string>

namespace benchidle {

struct CpuSample {
  uint64_t process = 0;    // kernel + user time of every thread, 100 ns units
  uint64_t measuring = 0;  // kernel + user time of the calling thread, which only measures
  uint64_t wall = 0;       // the performance counter, in 100 ns units
};

// source names where process comes from: "process" (GetProcessTimes) or, where that reports
// nothing, "threads" (GetThreadTimes of every thread of the process, summed).
CpuSample sampleCpu(std::string* source = nullptr);

}  // namespace benchidle
