// What the line check needs of a serial port: its modem-status inputs, its DTR and RTS outputs,
// waits for an input to change, and a clock. The monitor answers it from a real port; tests from
// a simulated line on a virtual clock.
#pragma once

#include <cstdint>

#include "modem_lines.h"

namespace monitor {

class CheckPort {
 public:
  virtual ~CheckPort() = default;

  // 0 once the port is open, else the system's error code.
  virtual uint32_t open() = 0;
  // The inputs that are on; false, with the system's error code, when the driver cannot tell.
  virtual bool readLines(LineSet& on, uint32_t& error) = 0;
  // 0 once the output is switched, else the system's error code.
  virtual uint32_t setDtr(bool on) = 0;
  virtual uint32_t setRts(bool on) = 0;

  struct Wait {
    enum Outcome {
      Changed,  // the driver reported a change of the inputs in `changed`
      Quiet,    // the time ran out
      Stopped,  // the user asked to stop
      Failed,   // the driver would not wait for changes (error); the time has still passed
    } outcome;
    LineSet changed = 0;
    uint32_t error = 0;
  };
  // Waits at most timeoutMs for the driver to report a change of an input.
  virtual Wait waitForChange(uint32_t timeoutMs) = 0;
  // Milliseconds on a clock of the port's own.
  virtual int64_t nowMs() = 0;
};

}  // namespace monitor
