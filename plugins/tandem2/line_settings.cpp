// The serial line of a Tandem2 receiver.
#include "line_settings.h"

namespace kavrel {

// Starts from the port's current settings, so fields not assigned here, such as the parity mode,
// keep their values.
void applyTandem2Line(HANDLE port, ParityCheck parityCheck) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(port, &dcb);
  dcb.BaudRate = CBR_115200;
  dcb.ByteSize = 8;
  dcb.StopBits = ONESTOPBIT;
  if (parityCheck == ParityCheck::Off) dcb.fParity = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  SetCommState(port, &dcb);

  COMMTIMEOUTS timeouts{};
  GetCommTimeouts(port, &timeouts);
  timeouts.ReadIntervalTimeout = 1;
  // The total limit is 0 * size + 1 ms, so on a silent line nativeRun's ReadFile succeeds with
  // zero bytes and stopFlag is tested again.
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 1;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 10;
  SetCommTimeouts(port, &timeouts);
}

}  // namespace kavrel
