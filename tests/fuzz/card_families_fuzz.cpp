// cardpult's library on a platform whose every answer comes from the input: any device names, any
// property support, results and data, any server, pins, registry and driver files. Whatever the
// drivers answer, GetCode gives no key or a key code below 0x7F, nothing is released twice, and
// the destructor leaves no COM object held.
#include <cstdlib>
#include <string>

#include "card_library.h"
#include "cardpult_fake_platform.h"
#include "fuzz_input.h"
#include "version_strings.h"

using namespace cardpult;
using kavrel::FuzzInput;

namespace {

HResult AnyResult(FuzzInput& in) {
  static constexpr HResult kResults[] = {kS_OK, kS_FALSE, kE_FAIL, kE_NOTIMPL, kSetNotFound, kElementNotFound};
  return kResults[in.take<uint8_t>() % (sizeof kResults / sizeof kResults[0])];
}

void Fill(FuzzInput& in, uint8_t* data, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) data[i] = in.take<uint8_t>();
}

class FuzzPlatform : public cardpult_test::FakePlatform {
 public:
  explicit FuzzPlatform(FuzzInput& in) : in_(in) {
    supported = [this](PropSet, uint32_t, uint32_t* flags) {
      *flags = in_.take<uint8_t>() & (kSupportGet | kSupportSet);
      return AnyResult(in_);
    };
    get = [this](PropSet, uint32_t, uint8_t*, uint32_t, uint8_t* data, uint32_t size) {
      Fill(in_, data, size);
      return AnyResult(in_);
    };
    set = [this](PropSet, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t) { return AnyResult(in_); };
  }

  HResult ReadPin(Handle gpio, uint32_t pin, uint32_t* value) override {
    pins[pin] = in_.take<uint8_t>();
    return FakePlatform::ReadPin(gpio, pin, value);
  }

 private:
  FuzzInput& in_;
};

std::string AnyName(FuzzInput& in) {
  static const char* const kNames[] = {"", "Vistar PCI Capture", "Conexant 2388x", "usb capture", "x"};
  std::string name = kNames[in.take<uint8_t>() % (sizeof kNames / sizeof kNames[0])];
  name.append(in.take<uint8_t>() % 4 == 0 ? 300 : 0, 'n');  // past a slot
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  FuzzPlatform platform(in);
  const int devices = in.take<uint8_t>() % 4;
  for (int i = 0; i < devices; ++i) {
    cardpult_test::FakeDevice device;
    if (in.take<uint8_t>() % 5 != 0) device.name = AnyName(in);
    device.bindResult = in.take<uint8_t>() % 5 == 0 ? kE_FAIL : kS_OK;
    platform.devices.push_back(device);
  }
  const uint8_t setup = in.take<uint8_t>();
  platform.filterHasPropertySet = setup & 1;
  platform.filterHasSaa713x = setup & 2;
  platform.registryOpens = setup & 4;
  platform.graphHasMediaControl = setup & 8;
  if (setup & 16) platform.registryPci = AnyName(in);
  if (setup & 32) platform.registryUsb = AnyName(in);
  if (setup & 64) platform.files[platform.windowsDirectory + kLifeViewDrivers[setup >> 7]] = AnyName(in);
  platform.serverCreate = AnyResult(in);
  platform.deviceCount = in.take<int8_t>();
  platform.chipId = in.take<uint8_t>() & 1 ? 0x7133 : 0x7134;
  platform.gpioResult = AnyResult(in);

  CardLibrary library(platform);
  PultMembers pult{};
  library.Construct(&pult);
  while (!in.empty()) {
    const uint8_t op = in.take<uint8_t>();
    switch (op % 4) {
      case 0:
        library.SelectDevice(&pult, op >> 2 == 63 ? 259 : (op >> 2) % 5);
        break;
      case 1:
        library.GetDeviceName(&pult, in.take<uint16_t>() % (kDeviceSlots + 2));
        break;
      case 3:
        pult.thinning = op >> 2;
        [[fallthrough]];
      case 2: {
        auto* key = new unsigned char;  // one byte, so that a wider write is caught
        library.GetCode(&pult, key);
        if (*key != 255 && *key >= 0x7F) std::abort();
        delete key;
        break;
      }
    }
  }
  library.Destruct(&pult);
  if (!platform.live.empty() || platform.Logged("Release of an unknown handle")) std::abort();
  delete library.state.board;  // lives as long as the process in the DLL; here, one input
  return 0;
}
