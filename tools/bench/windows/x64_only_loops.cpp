// The loops of the receivers built for x64 alone: none, as every one of them has an x86 build too.
#include "idle_loops.h"

namespace benchidle {

const std::vector<IdleLoop>& loopsOfThisArchitectureOnly() {
  static const std::vector<IdleLoop> none;
  return none;
}

}  // namespace benchidle
