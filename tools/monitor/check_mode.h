// kavrel-monitor --check on a real port, stopped by Ctrl+C.
#pragma once

#include "check_target.h"
#include "monitor_options.h"

namespace monitor {

// Returns the monitor's exit status: 0 when the receiver's line changed while the check watched.
int runCheckMode(const MonitorOptions& options, const CheckTarget& target);

}  // namespace monitor
