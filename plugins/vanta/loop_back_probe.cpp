// The loop-back probe of Vanta discovery.
#include "loop_back_probe.h"

#include <windows.h>

#include "serial_port.h"
#include "unique_handle.h"

namespace kavrel {
namespace {

enum class Output { Dtr, Rts };

struct Step {
  Output output;
  bool on;
  DWORD input;  // MS_*_ON bit of the line that must follow
  bool inputOn;
};

// In this order: DTR is left off from the second step on.
constexpr Step kSteps[] = {
    {Output::Dtr, true, MS_CTS_ON, true},
    {Output::Dtr, false, MS_DSR_ON, false},
    {Output::Rts, true, MS_RLSD_ON, true},
    {Output::Rts, false, MS_RLSD_ON, false},
};

constexpr DWORD kSettleMs = 100;

// Reads the settings afresh and changes only the one output.
void drive(HANDLE port, Output output, bool on) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(port, &dcb);
  if (output == Output::Dtr)
    dcb.fDtrControl = on ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
  else
    dcb.fRtsControl = on ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  SetCommState(port, &dcb);
}

}  // namespace

bool passesLoopBackProbe(const char* portName) {
  UniqueHandle port(openSerialPort(portName, PortPath::BareUpToCom9, FILE_FLAG_OVERLAPPED));
  if (!port) return false;
  for (const Step& step : kSteps) {
    drive(port.get(), step.output, step.on);
    Sleep(kSettleMs);
    DWORD status = 0;  // a status that cannot be read shows every line off
    GetCommModemStatus(port.get(), &status);
    if (((status & step.input) != 0) != step.inputOn) return false;
  }
  return true;
}

}  // namespace kavrel
