// The performance counter that the benchmark's Windows programs take their times from.
#pragma once

#include <windows.h>

#include <cstdint>

namespace benchcounter {

inline int64_t now() {
  LARGE_INTEGER reading;
  QueryPerformanceCounter(&reading);
  return reading.QuadPart;
}

inline int64_t ticksPerSecond() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

}  // namespace benchcounter
