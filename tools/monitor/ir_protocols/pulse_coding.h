// Reads the bits of a pulse-distance or pulse-width frame by one row of the timing table.
#pragma once

#include <cstdint>
#include <vector>

#include "ir_timing.h"
#include "ir_verdict.h"

namespace monitor::ir {

struct PulseCodedBits {
  uint64_t value;  // first bit received in bit 0
  int count;
};

// Whether the frame opens as the protocol's frames do: its leader, or its first bit where it has none.
bool startsLike(const PulseCodedTiming& timing, const std::vector<double>& frame);

// The frame's bits, or (in attempt) why the frame breaks the protocol's timing or length. The frame
// ends with a pulse.
bool readPulseCoded(const PulseCodedTiming& timing, const std::vector<double>& frame, PulseCodedBits& bits,
                    Attempt& attempt);

}  // namespace monitor::ir
