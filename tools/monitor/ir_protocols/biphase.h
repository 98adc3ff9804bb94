// Reads a bi-phase (Manchester) frame into its half-bits, by one row of the timing table.
#pragma once

#include <vector>

#include "ir_timing.h"
#include "ir_verdict.h"

namespace monitor::ir {

// Whether the frame opens as the protocol's frames do: its leader, or a first pulse and space of
// whole half-bits where it has none.
bool startsLike(const BiphaseTiming& timing, const std::vector<double>& frame);

// The levels (true: pulse) of the half-bits after the leader, one per half-bit time, or (in
// attempt) the first element that lasts no whole number of half-bits.
bool readHalfBits(const BiphaseTiming& timing, const std::vector<double>& frame, std::vector<bool>& halves,
                  Attempt& attempt);

}  // namespace monitor::ir
