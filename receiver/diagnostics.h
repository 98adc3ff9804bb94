// Diagnostic lines on standard output, flushed at once so that they show up next to what the
// user sees even when the output goes into a pipe.
#pragma once

namespace kavrel {

void printDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kavrel
