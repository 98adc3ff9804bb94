// Diagnostic lines on standard output.
#include "diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace kavrel {

void printDiagnostic(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
}

}  // namespace kavrel
