// What a stand-in vendor library records of each call it gets: the function, its arguments, the
// calling thread and the test's clock at the call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace vendorlib {

struct Call {
  char function[24];
  int32_t args[3];
  DWORD thread;
  int64_t clock;
};

// Plain data shared between a stand-in DLL and the test in the same process; the test writes the
// script before the plug-in runs and reads the record once the run has ended.
template <int Capacity>
struct CallRecord {
  int64_t (*clock)() = nullptr;  // the test's virtual clock, if it has one
  Call calls[Capacity] = {};
  int32_t count = 0;
  int32_t dropped = 0;

  void add(const char* function, int32_t a0 = 0, int32_t a1 = 0, int32_t a2 = 0) {
    if (count == Capacity) {
      ++dropped;
      return;
    }
    Call& c = calls[count++];
    std::strncpy(c.function, function, sizeof c.function - 1);
    c.args[0] = a0;
    c.args[1] = a1;
    c.args[2] = a2;
    c.thread = GetCurrentThreadId();
    c.clock = clock ? clock() : 0;
  }
  int32_t countOf(const char* function) const {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) n += std::strcmp(calls[i].function, function) == 0;
    return n;
  }
};

}  // namespace vendorlib
