// A stand-in for the AVerMedia tuners' library averapi.dll: the tuner's initialisation result
// and the key bytes come from the test's script; every call is recorded.
#include "averapi_control.h"

namespace {

vendorlib::AverApiControl control;
constexpr int32_t kTunerGone = 5;

}  // namespace

extern "C" {

vendorlib::AverApiControl* __cdecl StandinControl() { return &control; }

int32_t __cdecl AVER_HWInit() {
  control.record.add("AVER_HWInit");
  return control.hwInitResult;
}

int32_t __cdecl AVER_GetRemoteData(uint8_t* key) {
  control.record.add("AVER_GetRemoteData", key != nullptr);
  if (control.nextRead >= control.readCount && control.replays > 0) {
    --control.replays;
    control.nextRead = 0;
  }
  if (control.nextRead >= control.readCount) return kTunerGone;
  const vendorlib::AverRead& read = control.reads[control.nextRead++];
  if (read.result == 0) *key = read.key;
  return read.result;
}

int32_t __cdecl AVER_Free() {
  control.record.add("AVER_Free");
  return 0;
}

}  // extern "C"
