// A stand-in for the Norvik tuners' library DWUSBAPI.dll, exporting its functions under their
// C++-decorated names only: the tuner's initialisation and the keys come from the test's script,
// with the library's own waits on the test's clock; every call is recorded.
#include "dwusbapi_control.h"

namespace {

vendorlib::DwUsbApiControl control;

}  // namespace

extern "C" {

vendorlib::DwUsbApiControl* __cdecl StandinControl() { return &control; }

int32_t __stdcall standinInitDevCtl() {
  control.record.add("DW_InitDevCtl");
  return control.initDevResult;
}

int32_t __stdcall standinInitRcCtl() {
  control.record.add("DW_InitRCCtl");
  return 1;
}

int32_t __stdcall standinReadRcKey() {
  control.record.add("DW_ReadRCKey");
  if (control.nextKey == control.keyCount && control.replays > 0) {
    --control.replays;
    control.nextKey = 0;
  }
  if (control.nextKey >= control.keyCount) return -1;
  const vendorlib::DwKey& key = control.keys[control.nextKey++];
  if (control.wait && key.waitMs) control.wait(key.waitMs);
  return key.value;
}

}  // extern "C"
