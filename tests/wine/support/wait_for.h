// Waiting in real time for something another thread or process does.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace wine_tests {

// True once condition holds, checked every 5 ms; false if it still fails after timeoutMs.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(5);
  }
  return true;
}

}  // namespace wine_tests
