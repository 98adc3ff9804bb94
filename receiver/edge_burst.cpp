// Gathering line edges into burst durations.
#include "edge_burst.h"

#include "duration_units.h"

namespace kavrel {

void EdgeBurst::edge(int64_t now) {
  if (index_ < static_cast<int>(kCapacity)) {
    if (index_ >= 0) durations_[index_] = ticksToDurationUnits(now - lastEdge_, ticksPerUnit_);
    ++index_;
  }
  lastEdge_ = now;
}

}  // namespace kavrel
