// The script and record of the stand-in BeholdRC.dll, reached through its export StandinControl.
#pragma once

#include "vendor_call.h"

namespace vendorlib {

struct BeholdRcControl {
  int32_t cardCount = 0;
  int32_t openResults[8] = {};  // OpenCard's answer per card number
  int32_t codes[256] = {};      // GetRemoteCode's answers in turn; -1 once they are used up
  int32_t codeCount = 0;
  int32_t nextCode = 0;
  int32_t replays = 0;  // times the codes are played again once they are used up, for long runs
  bool codesUsedUp = false;
  CallRecord<1024> record;
};

}  // namespace vendorlib
