// Which receiver the line check looks for: the line its signal should come on, and whether it
// answers with the Vanta loop-back.
#pragma once

#include <cstdint>
#include <string>

#include "modem_lines.h"

namespace monitor {

struct CheckTarget {
  std::string plugin;           // as named on the command line; empty when none was
  LineSet watched = kAllLines;  // where the receiver's signal should come
  bool loopBack = false;        // a Vanta receiver: DTR looped back to CTS and RTS to DCD
};

// An edgeline build, from the event mask it set on its port (0 when unknown: every line).
CheckTarget edgeLineTarget(const std::string& plugin, uint32_t eventMask);
CheckTarget vantaTarget(const std::string& plugin);

// "the receiver edgeline2.dll reads, on DSR", for the check's first line.
std::string describeTarget(const CheckTarget& target);

}  // namespace monitor
