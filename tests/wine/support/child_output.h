// Runs a program of its own and collects everything it writes to its standard output and error.
#pragma once

#include <windows.h>

#include <string>

namespace wine_tests {

struct ChildOutput {
  bool started = false;  // false: CreateProcess failed, with error
  DWORD error = 0;
  DWORD status = STILL_ACTIVE;  // STILL_ACTIVE: still running when the wait ended
  std::string output;
};

// Waits at most waitMs for the program to end once its output is closed.
ChildOutput runForOutput(std::string commandLine, DWORD waitMs = 10000);

}  // namespace wine_tests
