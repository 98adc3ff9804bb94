// Playing into the port once the plug-in is listening.
#include "line_player.h"

namespace tandem2feeder {

PlayResult playOnceLineSet(tandem2device::PseudoTerminal& port, const std::vector<EncodedBurst>& bursts,
                           std::chrono::milliseconds settle, CommandEnd& commandEnd) {
  // Bytes sent before the plug-in reads would wait in the terminal and reach it all at once, so
  // playing starts from the moment it sets its line, however long Wine took to get there.
  PlayResult result;
  while (!port.farEndOpenAt(kTandem2Speed))
    if (!commandEnd.sleepUntil(Clock::now() + kLineCheckInterval)) return result;
  result.lineSet = true;
  const Clock::time_point start = Clock::now() + settle;
  for (const EncodedBurst& burst : bursts) {
    if (!commandEnd.sleepUntil(start + std::chrono::microseconds(burst.sendAt))) return result;
    port.write(burst.bytes.data(), burst.bytes.size());
    ++result.burstsSent;
  }
  return result;
}

}  // namespace tandem2feeder
