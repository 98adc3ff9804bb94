// A stand-in for the Beholder tuners' library BeholdRC.dll: card counts, which cards open and the
// codes it reports come from the test's script; every call is recorded.
#include "beholdrc_control.h"

namespace {

vendorlib::BeholdRcControl control;

}  // namespace

extern "C" {

__declspec(dllexport) vendorlib::BeholdRcControl* __cdecl StandinControl() { return &control; }

int32_t __cdecl GetCardCount() {
  control.record.add("GetCardCount");
  return control.cardCount;
}

int32_t __cdecl OpenCard(int32_t card) {
  control.record.add("OpenCard", card);
  return card >= 0 && card < 8 ? control.openResults[card] : 0;
}

int32_t __cdecl GetRemoteCode() {
  control.record.add("GetRemoteCode");
  if (control.nextCode == control.codeCount && control.replays > 0) {
    --control.replays;
    control.nextCode = 0;
  }
  if (control.nextCode < control.codeCount) return control.codes[control.nextCode++];
  control.codesUsedUp = true;
  return -1;
}

int32_t __cdecl UnInit() {
  control.record.add("UnInit");
  return 1;
}

}  // extern "C"
