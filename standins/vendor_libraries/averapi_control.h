// The script and record of the stand-in averapi.dll, reached through its export StandinControl.
#pragma once

#include "vendor_call.h"

namespace vendorlib {

struct AverRead {
  int32_t result;  // 0: success
  uint8_t key;     // the key byte written on success
};

struct AverApiControl {
  int32_t hwInitResult = 0;
  AverRead reads[512] = {};  // AVER_GetRemoteData's answers in turn; an error once they are used up
  int32_t readCount = 0;
  int32_t nextRead = 0;
  int32_t replays = 0;  // times the script is played again once it is used up, for long runs
  CallRecord<1024> record;
};

}  // namespace vendorlib
