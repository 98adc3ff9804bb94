// The script and record of the stand-in mivor.dll, reached through its export StandinControl.
#pragma once

#include "vendor_call.h"

namespace vendorlib {

struct MivorRead {
  int32_t status;
  int32_t count;        // what the library claims; at most the buffer's size is written
  uint8_t bytes[20];
};

struct MivorControl {
  MivorRead reads[512] = {};  // DoGetInfraCode's answers in turn
  int32_t readCount = 0;
  int32_t nextRead = 0;
  int32_t replays = 0;  // times the script is played again once it is used up, for long runs
  MivorRead afterScript{1, 0, {}};  // the receiver gone: recovery fails for good
  CallRecord<2048> record;
};

}  // namespace vendorlib
