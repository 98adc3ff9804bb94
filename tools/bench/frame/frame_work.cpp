// The burst the frame's benchmarks deliver.
#include "frame_work.h"

namespace benchframe {

std::vector<int32_t> burst() {
  std::vector<int32_t> d(kTrain);
  for (size_t i = 0; i < kTrain; ++i) d[i] = i % 16 == 5 ? 2 : (i % 2 == 0 ? 7 : (i % 3 == 0 ? 20 : 7));
  return d;
}

}  // namespace benchframe
