// The modem-status inputs a line receiver drives (CTS, DSR, DCD) as a small set, with their names
// and the plug-in that reads each.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue.h"

namespace monitor {

using LineSet = uint8_t;
inline constexpr LineSet kCts = 1;
inline constexpr LineSet kDsr = 2;
inline constexpr LineSet kDcd = 4;
inline constexpr LineSet kAllLines = kCts | kDsr | kDcd;
inline constexpr LineSet kEachLine[] = {kCts, kDsr, kDcd};

// Position of a single line in per-line tables: CTS 0, DSR 1, DCD 2.
int lineIndex(LineSet line);
const char* lineName(LineSet line);
// "DSR", "CTS and DCD", "CTS, DSR and DCD"; Msg::ListOr for alternatives.
std::string lineList(LineSet lines, Msg conjunction = Msg::ListAnd);
// The edgeline build that watches a single line.
const char* pluginReading(LineSet line);
// The lines of a communication event mask (EV_CTS, EV_DSR, EV_RLSD), other events ignored.
LineSet linesOfEventMask(uint32_t mask);
// "CTS on   DSR off  DCD off"
std::string describeLineStates(LineSet on);

}  // namespace monitor
