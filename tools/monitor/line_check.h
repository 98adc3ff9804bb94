// The monitor's --check: explains why a receiver on a modem line stays silent. It shows the state
// of CTS, DSR and DCD as they change, switches DTR and RTS off and on to see which inputs follow
// (the receiver's supply, the Vanta loop-back), watches the lines for a while, and ends with a
// verdict in plain words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "check_port.h"
#include "check_target.h"
#include "check_verdict.h"

namespace monitor {

struct CheckSettings {
  std::string port;           // the name the user gave, for the messages
  int32_t watchSeconds = 5;   // how long to watch for the receiver's signal
  uint32_t settleMs = 100;    // after each switch of DTR or RTS, as the Vanta probe waits
  uint32_t pollMs = 50;       // the lines are also read this often, for changes the driver keeps quiet about
  int shownChanges = 40;      // changes printed while watching; later ones are only counted
};

enum class CheckOutcome { NotOpened, LinesUnreadable, PortLost, Stopped, Checked };

struct CheckResult {
  CheckOutcome outcome;
  CheckFindings findings;  // complete when Checked
};

// Runs the check on port, printing each line through print as it happens.
CheckResult runLineCheck(CheckPort& port, const CheckTarget& target, const CheckSettings& settings,
                         const std::function<void(const std::string&)>& print);

// What to tell the user when the port will not open, from the system's error code.
std::string describeOpenFailure(const std::string& port, uint32_t error);

}  // namespace monitor
