// A pseudo-terminal whose far end Wine opens as a COM port, through a link in the prefix's
// dosdevices directory. The terminal is held as the controlling terminal of a small guard process
// of its own, so the shared wineserver, a session leader that opens it, does not adopt it and get
// its hang-up when the terminal goes.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <string>

namespace tandem2device {

class PseudoTerminal {
 public:
  // Creates the terminal in raw mode and points link (such as .../dosdevices/com41) at its far end.
  explicit PseudoTerminal(std::string link);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Waits at most timeoutMs for bytes from the far end; reads up to size of them. Returns the
  // count, 0 when none came.
  size_t read(uint8_t* bytes, size_t size, int timeoutMs);
  void write(const uint8_t* bytes, size_t size);

  // Whether some process has the far end open with its line set to speed (such as B115200): the
  // moment a program that opens the port and then sets its line is ready to read.
  bool farEndOpenAt(speed_t speed) const;

 private:
  std::string link_;
  int master_ = -1;
  pid_t guard_ = -1;
};

}  // namespace tandem2device
