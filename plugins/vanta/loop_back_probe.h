// Recognising a Vanta receiver by its loop-back wiring: CTS follows DTR, DCD follows RTS, and DSR,
// its signal line, stays off while DTR is off.
#pragma once

namespace kavrel {

// Opens the port by its bare name (COM10 and above by the device path), checks the four
// conditions with a settle of 100 ms before each, and closes it again. False when the port cannot be opened or a condition fails.
bool passesLoopBackProbe(const char* portName);

}  // namespace kavrel
