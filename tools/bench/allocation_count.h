// Counts the program's allocations through operator new, so a benchmark can say how many one
// event costs.
#pragma once

#include <cstdint>

namespace kavrel {

uint64_t allocationsSoFar();

}  // namespace kavrel
