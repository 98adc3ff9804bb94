// A second nativeRun made while the first one runs, from a thread of its own as an application
// that restarts its receiver makes it; bounded, so a run that does not return fails the test
// instead of hanging it.
#pragma once

#include <jni.h>
#include <windows.h>

#include <functional>

namespace wine_tests {

struct SecondRun {
  bool returned = false;  // within the bound
  jint result = -1;
};

// Calls run on a new thread and waits at most timeoutMs of real time for it to return.
SecondRun runOnAnotherThread(const std::function<jint()>& run, DWORD timeoutMs = 10'000);

}  // namespace wine_tests
