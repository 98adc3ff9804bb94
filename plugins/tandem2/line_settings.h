// The serial line a Tandem2 receiver talks on: 115200 baud, 8 data bits, one stop bit, DTR and RTS
// off, and reads that give up after 1 ms.
#pragma once

#include <windows.h>

namespace kavrel {

enum class ParityCheck {
  Off,          // discovery switches parity checking off
  AsPortHasIt,  // the receive loop leaves it, and the parity mode, as they are
};

// Reads, changes and writes back the port's settings and time-outs; results are not examined.
void applyTandem2Line(HANDLE port, ParityCheck parityCheck);

}  // namespace kavrel
