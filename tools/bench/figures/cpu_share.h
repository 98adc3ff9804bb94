// A process's processor time over a stretch of real time, as a percentage of one core.
#pragma once

#include <cstdint>

namespace benchfigures {

// All three in the same unit (Windows' 100 ns). measuring: the part of busy the measuring code
// itself spent, taken off. 0 when no time passed; never negative, though coarse counters can make
// the measuring part seem larger than the whole.
double cpuSharePercent(uint64_t busy, uint64_t measuring, uint64_t wall);

}  // namespace benchfigures
