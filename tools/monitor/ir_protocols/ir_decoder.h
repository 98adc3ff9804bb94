// Names the protocol, address and command of a pulse train, without any remote's definition.
#pragma once

#include <vector>

#include "ir_verdict.h"

namespace monitor::ir {

// One frame: durations in microseconds, alternating pulse and space from a pulse; a trailing space
// is ignored. Every protocol whose frames start like this one is tried; one that takes the frame
// names it, two that both would leave it not recognised, and where none does, the refusal of the
// protocol the frame kept to longest is told.
Verdict decodeFrame(std::vector<double> frame);

// A delivered train, which may hold several frames (a held key's repeats): one verdict per frame,
// the train cut at every space of kFrameGapMicroseconds or longer.
std::vector<Verdict> decodeTrain(const std::vector<double>& train);

}  // namespace monitor::ir
