// cardpult's library state and everything it does with it: the capture-device
// list, selection and its release, the guarded property transports, the SAA713x device-access
// server, classification into the eight card families and the reading of each. All of it runs
// against the Platform interface; the Windows glue keeps one CardLibrary for the whole process.
#pragma once

#include <cstdint>
#include <string>

#include "card_platform.h"
#include "conexant_board.h"
#include "request_buffers.h"

namespace cardpult {

constexpr uint32_t kDeviceSlots = 260;
constexpr uint32_t kDeviceSlotBytes = 260;
constexpr int32_t kErrorNoMoreItems = 259;
constexpr uint32_t kSaa7133ChipId = 0x7133;

// The object a client allocates (the same layout as CardPultObject of card_pult_abi.h).
struct PultMembers {
  int32_t thinning;
  int32_t cardFamily;
};

struct DeviceList {
  char slots[kDeviceSlots][kDeviceSlotBytes];
  uint32_t count;
};

struct LibraryState {
  // The selected filter and its property-set interface.
  Handle filter = nullptr;
  Handle propertySet = nullptr;
  // The SAA713x device-access server's four interfaces; serverOpen once OpenAccessServer got as
  // far as the chip identifier (the GPIO object is used only then).
  Handle server = nullptr;
  Handle device = nullptr;
  Handle gpio = nullptr;
  Handle aux = nullptr;
  bool serverOpen = false;
  // Family flags: 1/2, 3/4, 5, 6, 7, 8.
  bool flag12 = false, flag34 = false, flag5 = false, flag6 = false, flag7 = false, flag8 = false;
  int32_t cardFamily = 0;
  bool family1Variant = false;
  bool saa7133 = false;
  int32_t thinning = 0;
  uint32_t thinningCounter = 0;
  uint32_t lastRaw2 = 0;
  ConexantBoard* board = nullptr;
  bool usbMode = false;
  uint32_t last7 = 0xFF;
  uint8_t last8 = 0xFF;
  uint32_t negativeReads8 = 0;
};

class CardLibrary {
 public:
  explicit CardLibrary(Platform& platform) : p_(platform) {}
  // Unloading runs nothing: the board, if any, is left as it is (COM may be gone by then).
  ~CardLibrary() = default;

  // The six members of CCardPult.
  PultMembers* Construct(PultMembers* self);
  void Destruct(PultMembers* self);
  PultMembers* Assign(PultMembers* self, const PultMembers* other);
  long GetCode(PultMembers* self, unsigned char* key);
  char* GetDeviceName(PultMembers* self, unsigned long index);
  long SelectDevice(PultMembers* self, unsigned long index);

  // The capture-device list and the selection.
  void FillDeviceList();
  void ReleaseSelection();

  // The chip transports: guarded properties, registers, bit fields, bytes, the SAA713x server.
  HResult GetKsProperty(PropSet set, uint32_t property, void* instance, uint32_t instanceSize, void* data,
                        uint32_t dataSize);
  HResult SetKsProperty(PropSet set, uint32_t property, void* instance, uint32_t instanceSize, void* data,
                        uint32_t dataSize);
  HResult SendRegisterRequest(RegisterRequest& request);
  uint32_t ReadCardRegister(uint32_t reg);
  bool WriteCardRegister(uint32_t reg, uint32_t value);
  bool ModifyCardRegister(uint32_t reg, uint32_t andMask, uint32_t orMask);
  HResult SendBitFieldRequest(BitFieldRequest& request);
  HResult SendBitFieldQuery(BitFieldQuery& query);
  bool ReadCardBytes(uint8_t address, uint8_t count, uint8_t* out);
  bool OpenAccessServer(uint32_t* chipId);

  // The card families: classification and reading.
  bool Classify();
  uint8_t ReadKey();
  HResult Family2ReadSequence(BitFieldRequest& request);
  bool LifeViewDriverPresent();
  uint8_t ReadFamily12();
  uint8_t ReadFamily34();
  uint8_t ReadFamily5();
  uint8_t ReadFamily6();
  uint8_t ReadFamily7();
  uint8_t ReadFamily8();

  DeviceList list{};
  LibraryState state;

 private:
  bool ClassifyFamily12();
  bool ClassifyFamily34();
  bool ClassifyFamily5();
  bool ClassifyFamily6();
  bool ClassifyFamily78(PropSet set, uint32_t property, bool needSet);
  HResult HoldPropertySet();
  HResult SingleValue(bool set, PropSet propSet, uint32_t property, uint32_t* value);
  void Release(Handle* held);

  Platform& p_;
};

}  // namespace cardpult
