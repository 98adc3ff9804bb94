// A stand-in for the IgorPlug-type receiver's driver library mivor.dll: statuses, byte counts and
// duration bytes come from the test's script; every call is recorded.
#include <algorithm>

#include "mivor_control.h"

namespace {

vendorlib::MivorControl control;

}  // namespace

extern "C" {

__declspec(dllexport) vendorlib::MivorControl* __cdecl StandinControl() { return &control; }

int32_t __stdcall DoSetRS232Baud(int32_t baud) {
  control.record.add("DoSetRS232Baud", baud);
  return 0;
}

int32_t __stdcall DoGetInfraCode(uint8_t* buffer, int32_t size, int32_t* count) {
  control.record.add("DoGetInfraCode", buffer != nullptr, size, count != nullptr);
  if (control.nextRead == control.readCount && control.replays > 0) {
    --control.replays;
    control.nextRead = 0;
  }
  const vendorlib::MivorRead& read =
      control.nextRead < control.readCount ? control.reads[control.nextRead++] : control.afterScript;
  const int32_t written = std::max(0, std::min({read.count, size, static_cast<int32_t>(sizeof read.bytes)}));
  std::copy(read.bytes, read.bytes + written, buffer);
  *count = read.count;
  return read.status;
}

}  // extern "C"
