// The script and record of the stand-in DWUSBAPI.dll, reached through its export StandinControl.
#pragma once

#include "vendor_call.h"

namespace vendorlib {

struct DwKey {
  int32_t value;    // DW_ReadRCKey's result
  int32_t waitMs;   // how long the library waits before it answers, on the test's clock
};

struct DwUsbApiControl {
  int32_t initDevResult = 0;
  DwKey keys[512] = {};  // DW_ReadRCKey's answers in turn; -1 once they are used up
  int32_t keyCount = 0;
  int32_t nextKey = 0;
  int32_t replays = 0;  // times the keys are played again once they are used up, for long runs
  void (*wait)(int32_t ms) = nullptr;  // advances the test's clock
  CallRecord<1024> record;
};

}  // namespace vendorlib
