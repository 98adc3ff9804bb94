// kavrel-monitor --check on a real port.
#include "check_mode.h"

#include <windows.h>

#include <atomic>

#include "console_text.h"
#include "line_check.h"
#include "serial_check_port.h"

namespace monitor {
namespace {

std::atomic<bool> stopRequested{false};

// The check ends at its next wait and puts the port's settings back, rather than the process
// ending with DTR and RTS left as the check had switched them.
BOOL WINAPI onConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  stopRequested = true;
  return TRUE;
}

}  // namespace

int runCheckMode(const MonitorOptions& options, const CheckTarget& target) {
  SetConsoleCtrlHandler(&onConsoleControl, TRUE);
  CheckSettings settings;
  settings.port = options.port.value_or("");
  if (options.seconds) settings.watchSeconds = *options.seconds;
  SerialCheckPort port(settings.port, stopRequested);
  const CheckResult result = runLineCheck(port, target, settings, [](const std::string& line) {
    writeOut(line + "\n");
  });
  return result.outcome == CheckOutcome::Checked && receiverSeen(result.findings) ? 0 : 1;
}

}  // namespace monitor
