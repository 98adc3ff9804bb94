// The diagnostic lines of the registration statuses.
#include "stack_status.h"

namespace skyvane {

// Maps a status to a string literal with its newline included, so the caller frees nothing;
// nativeRun tests for null, so status 4 prints nothing.
const char* registrationLine(int status) {
  switch (status) {
    case 1: return "Register callback succeeds.\n";
    case 0: return "if the function fails for other reasons.\n";
    case 2: return "System error(s) occurs.\n";
    case 3: return "Bluetooth is not started.\n";
    case 9: return "Register callback: parameter(s) is (/are) not correct\n";
    default: return nullptr;
  }
}

}  // namespace skyvane
