// The decoders' verdicts in words, in the language the monitor speaks.
#pragma once

#include <string>
#include <vector>

#include "ir_verdict.h"

namespace monitor::ir {

// "NEC address 0x04 command 0x08", "NEC repeat frame", "not recognised: 33 pulses, NEC has 34", ...
std::string verdictText(const Verdict& verdict);
// The verdicts of a train's frames, joined by "; ".
std::string verdictsText(const std::vector<Verdict>& verdicts);

}  // namespace monitor::ir
