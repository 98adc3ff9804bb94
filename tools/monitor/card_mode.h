// kavrel-monitor on cardpult.dll instead of a plug-in: the capture devices with what each is
// recognised as, the probe behind each line, and one device polled for keys.
#pragma once

#include <cstdint>

#include "monitor_options.h"

namespace monitor {

// Each returns the monitor's exit status.
int listCards();
int probeCard(uint32_t index);
int pollCard(uint32_t index, const MonitorOptions& options);

}  // namespace monitor
