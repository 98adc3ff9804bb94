// Turns the bits a frame carries into the protocol's fields, with the protocol's own checks.
#pragma once

#include <vector>

#include "ir_verdict.h"
#include "pulse_coding.h"

namespace monitor::ir {

// frameLength (elements) sets how far a failed check says the frame came.
Attempt namePulseCoded(Family family, const PulseCodedBits& bits, int frameLength);
// halves: the levels after the leader, as readHalfBits gives them.
Attempt nameRc5(std::vector<bool> halves, int frameLength);
Attempt nameRc6(std::vector<bool> halves, int frameLength);

}  // namespace monitor::ir
