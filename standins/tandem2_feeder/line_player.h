// Playing the encoded bursts into the port once the plug-in has set the Tandem2 line on it.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include "burst_encoder.h"
#include "command_end.h"
#include "pseudo_terminal.h"

namespace tandem2feeder {

inline constexpr speed_t kTandem2Speed = B115200;
// How often the port is looked at while the plug-in is not yet reading.
inline constexpr std::chrono::milliseconds kLineCheckInterval{5};

struct PlayResult {
  bool lineSet = false;   // the far end had the port open at the Tandem2 speed
  size_t burstsSent = 0;
};

// Waits until the far end has the port open at 115200 baud, then settle more, then sends each
// burst at its time. Gives up as soon as the command ends.
PlayResult playOnceLineSet(tandem2device::PseudoTerminal& port, const std::vector<EncodedBurst>& bursts,
                           std::chrono::milliseconds settle, CommandEnd& commandEnd);

}  // namespace tandem2feeder
