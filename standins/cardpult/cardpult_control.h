// The script and record of the stand-in cardpult.dll, reached through its export StandinControl,
// or, for a program that cannot reach it (kavrel-monitor and its probes), through environment
// variables read at the first construction (see cardpult_standin.cpp).
#pragma once

#include <cstdint>

#include "vendor_call.h"

namespace cardpultstandin {

struct Device {
  char name[260];        // as listed; the client may change it in place
  int32_t selectResult;  // SelectDevice's answer for this device
  int32_t family;        // the family its selection recognises; 0 for none
};

struct CodeRead {
  int32_t result;  // GetCode's answer
  uint8_t key;     // the key byte written
};

struct CardPultControl {
  Device devices[16] = {};
  int32_t deviceCount = 0;
  CodeRead codes[512] = {};  // GetCode's answers in turn; then no key, with 0
  int32_t codeCount = 0;
  int32_t nextCode = 0;
  int32_t replays = 0;  // times the codes are played again once they are used up, for long runs
  bool codesUsedUp = false;
  // Like cardpult's, process-wide and never reset: a selection that recognises nothing leaves
  // the previous family's number.
  int32_t familyNumber = 0;
  vendorlib::CallRecord<1024> record;
};

}  // namespace cardpultstandin
