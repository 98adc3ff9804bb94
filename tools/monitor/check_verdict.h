// What the line check saw, and what it tells the user about it in plain words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check_target.h"

namespace monitor {

struct CheckFindings {
  std::string port;
  CheckTarget target;
  int64_t watchedMs = 0;
  bool stopped = false;           // Ctrl+C during the check
  uint32_t changes[3] = {};       // changes the driver reported while watching, by lineIndex
  uint32_t unreported[3] = {};    // changes seen only by reading the lines while watching
  bool driverReported = false;    // the driver reported some change, while switching too
  LineSet followsDtr = 0;         // inputs that went with DTR when it was switched off and on
  LineSet followsRts = 0;
  LineSet unreportedFollowers = 0;  // inputs that followed DTR or RTS without the driver saying so
  uint32_t waitError = 0;         // the driver refused to wait for changes
};

// The receiver's line changed while the check watched.
bool receiverSeen(const CheckFindings& findings);

// The closing lines: the loop-back's answer for a Vanta receiver, then what the changes mean or,
// when there were none, the likely causes and what to try. Wrapped for an 80-column console.
std::vector<std::string> checkVerdict(const CheckFindings& findings);

// The lines with a count above 0.
LineSet linesWith(const uint32_t (&counts)[3]);

// Why a port whose driver cannot tell the state of CTS, DSR and DCD is no use, and what to use.
std::string unreadableLinesVerdict(const std::string& port, uint32_t error);

// "5.0 s"
std::string secondsText(int64_t ms);

// Words of text in lines of at most width characters, the first after firstIndent and the
// others after indent; a word longer than a line gets a line of its own.
std::vector<std::string> wrapText(const std::string& text, const std::string& firstIndent, const std::string& indent,
                                  size_t width = 79);

}  // namespace monitor
