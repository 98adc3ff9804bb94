// A process's processor time as a percentage of one core.
#include "cpu_share.h"

namespace benchfigures {

double cpuSharePercent(uint64_t busy, uint64_t measuring, uint64_t wall) {
  if (wall == 0 || measuring >= busy) return 0;
  return 100.0 * static_cast<double>(busy - measuring) / static_cast<double>(wall);
}

}  // namespace benchfigures
