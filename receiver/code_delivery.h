// One key code through the event gate to a code sink: the repeat flag, the call and what its
// answer does to pacing, as every loop that reports codes one at a time does it.
#pragma once

#include <cstdint>

#include "code_sink.h"
#include "pacing.h"
#include "settings.h"

namespace kavrel {

// False when the gate held the code back at counter reading now.
bool deliverPacedCode(Pacer& pacer, const Settings& settings, CodeSink& sink, int32_t code, int64_t now);

}  // namespace kavrel
