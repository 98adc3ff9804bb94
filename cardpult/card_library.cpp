// cardpult's library state and logic.
#include "card_library.h"

#include <cstring>

#include "key_tables.h"
#include "version_strings.h"
#include "video_inputs.h"

namespace cardpult {

namespace {

constexpr uint32_t kReadWaitMs = 25;
constexpr uint32_t kRereadWaitMs = 100;
constexpr uint32_t kFamily5Register = 0x5446;

bool Failed(HResult hr) { return hr < 0; }

}  // namespace

void CardLibrary::Release(Handle* held) {
  if (*held) p_.Release(*held);
  *held = nullptr;
}

// ---- The capture-device list and the selection ---------------------------------------------

PultMembers* CardLibrary::Construct(PultMembers* self) {
  p_.ComInitialize();
  std::memset(&list, 0, sizeof list);
  self->thinning = 0;
  self->cardFamily = 0;
  FillDeviceList();
  return self;
}

void CardLibrary::Destruct(PultMembers*) {
  ReleaseSelection();
  p_.ComUninitialize();
}

PultMembers* CardLibrary::Assign(PultMembers* self, const PultMembers* other) {
  self->thinning = other->thinning;
  self->cardFamily = other->cardFamily;
  return self;
}

void CardLibrary::FillDeviceList() {
  ForEachVideoInput(p_, [this](uint32_t position, Handle moniker) {
    std::string name;
    if (p_.ReadFriendlyName(moniker, &name) == kS_OK) {
      // Cut to 259 bytes and terminated; the slot was zeroed before the list was filled.
      std::memset(list.slots[position], 0, kDeviceSlotBytes);
      std::strncpy(list.slots[position], name.c_str(), kDeviceSlotBytes - 1);
      ++list.count;
    }
    return position + 1 == kDeviceSlots;  // no device is asked for past the last slot
  });
}

char* CardLibrary::GetDeviceName(PultMembers*, unsigned long index) {
  if (index >= list.count) return nullptr;
  return list.slots[index];
}

long CardLibrary::SelectDevice(PultMembers* self, unsigned long index) {
  if (index >= list.count) return kErrorNoMoreItems;
  ReleaseSelection();
  // Every moniker counts a position, named or not.
  const HResult opened = ForEachVideoInput(p_, [&](uint32_t position, Handle moniker) {
    if (position != index) return false;
    Handle filter = nullptr;
    if (!Failed(p_.BindFilter(moniker, &filter)) && filter) state.filter = filter;
    else Release(&filter);
    return true;
  });
  if (opened != kS_OK) {
    self->cardFamily = state.cardFamily;
    return opened;
  }
  if (!state.filter) {
    self->cardFamily = state.cardFamily;
    return kE_FAIL;
  }
  const HResult query = HoldPropertySet();
  if (!Failed(query) && Classify()) {
    self->cardFamily = state.cardFamily;
    return 0;
  }
  ReleaseSelection();
  self->cardFamily = state.cardFamily;
  return query;
}

long CardLibrary::GetCode(PultMembers* self, unsigned char* key) {
  state.thinning = self->thinning;
  *key = KeyCodeOf(ReadKey());
  return 0;
}

void CardLibrary::ReleaseSelection() {
  Release(&state.propertySet);
  Release(&state.filter);
  Release(&state.aux);
  Release(&state.gpio);
  Release(&state.device);
  Release(&state.server);
  state.serverOpen = false;
  state.flag12 = state.flag34 = state.flag5 = state.flag6 = state.flag7 = state.flag8 = false;
  // The board is read only under the family-5 flag, and a new family-5 selection makes a new board:
  // its graph is of no further use, so it goes with the selection rather than outliving COM.
  if (state.board) state.board->ReleaseGraph();
}

// ---- Chip transports -----------------------------------------------------------------------

HResult CardLibrary::HoldPropertySet() {
  if (state.propertySet) return kS_OK;
  if (!state.filter) return kE_FAIL;
  Handle propertySet = nullptr;
  HResult query = p_.QueryInterface(state.filter, Iface::KsPropertySet, &propertySet);
  if (!Failed(query) && !propertySet) query = kE_NOINTERFACE;
  if (Failed(query)) {
    Release(&propertySet);
    return query;
  }
  state.propertySet = propertySet;
  return query;  // a success other than S_OK is the selection's answer when no family is recognised
}

HResult CardLibrary::GetKsProperty(PropSet set, uint32_t property, void* instance, uint32_t instanceSize,
                                   void* data, uint32_t dataSize) {
  HResult result = kE_FAIL;
  const HResult held = HoldPropertySet();
  if (Failed(held)) return held;
  uint32_t flags = 0;
  if (p_.QuerySupported(state.propertySet, set, property, &flags) == kS_OK && (flags & kSupportGet)) {
    uint32_t returned = 0;
    result = p_.GetProperty(state.propertySet, set, property, instance, instanceSize, data, dataSize, &returned);
  }
  return result;
}

HResult CardLibrary::SetKsProperty(PropSet set, uint32_t property, void* instance, uint32_t instanceSize,
                                   void* data, uint32_t dataSize) {
  HResult result = kE_FAIL;
  const HResult held = HoldPropertySet();
  if (Failed(held)) return held;
  uint32_t flags = 0;
  if (p_.QuerySupported(state.propertySet, set, property, &flags) == kS_OK && (flags & kSupportSet))
    result = p_.SetProperty(state.propertySet, set, property, instance, instanceSize, data, dataSize);
  return result;
}

HResult CardLibrary::SendRegisterRequest(RegisterRequest& request) {
  if (!state.propertySet) return kE_FAIL;
  uint32_t returned = 0;
  return p_.GetProperty(state.propertySet, PropSet::CardF2, 3, &request[kRegisterInstanceOffset],
                        uint32_t(request.size() - kRegisterInstanceOffset), request.data(),
                        uint32_t(request.size()), &returned);
}

uint32_t CardLibrary::ReadCardRegister(uint32_t reg) {
  RegisterRequest request = MakeRegisterRequest(kRegisterRead, reg, 0);
  SendRegisterRequest(request);
  return RegisterRequestValue(request);
}

bool CardLibrary::WriteCardRegister(uint32_t reg, uint32_t value) {
  RegisterRequest request = MakeRegisterRequest(kRegisterWrite, reg, value);
  return !Failed(SendRegisterRequest(request));
}

bool CardLibrary::ModifyCardRegister(uint32_t reg, uint32_t andMask, uint32_t orMask) {
  const uint32_t value = ReadCardRegister(reg);
  return WriteCardRegister(reg, (value & andMask) | orMask);
}

HResult CardLibrary::SendBitFieldRequest(BitFieldRequest& request) {
  if (!state.propertySet) return kE_FAIL;
  uint32_t returned = 0;
  return p_.GetProperty(state.propertySet, PropSet::CardF2, 1, &request[kBitFieldInstanceOffset],
                        uint32_t(request.size() - kBitFieldInstanceOffset), request.data(),
                        uint32_t(request.size()), &returned);
}

HResult CardLibrary::SendBitFieldQuery(BitFieldQuery& query) {
  if (!state.propertySet) return kE_FAIL;
  const uint32_t size = uint32_t(query.size());
  const HResult set = p_.SetProperty(state.propertySet, PropSet::CardF1, 2, query.data(), size, query.data(), size);
  if (Failed(set)) return set;
  uint32_t returned = 0;
  return p_.GetProperty(state.propertySet, PropSet::CardF1, 2, query.data(), size, query.data(), size, &returned);
}

bool CardLibrary::ReadCardBytes(uint8_t address, uint8_t count, uint8_t* out) {
  ByteRequest request = MakeByteRequest(address, count);
  const uint32_t size = uint32_t(request.size());
  if (GetKsProperty(PropSet::CardF6, 1, request.data(), size, request.data(), size) != 0) return false;
  std::memcpy(out, &request[2], count <= 16 ? count : 16);
  return true;
}

bool CardLibrary::OpenAccessServer(uint32_t* chipId) {
  if (p_.CreateAccessServer(&state.server) != kS_OK) return false;
  int32_t count = 0;
  if (Failed(p_.GetDeviceCount(state.server, &count))) return false;
  if (count == -1) count = 0;
  if (count <= 0) return false;
  if (Failed(p_.GetDevice(state.server, 0, &state.device)) || !state.device) return false;
  if (Failed(p_.GetGpio(state.device, &state.gpio)) || !state.gpio) return false;
  if (Failed(p_.GetAuxInterface(state.device, &state.aux))) return false;
  *chipId = 0;
  p_.GetChipId(state.device, chipId);
  state.serverOpen = true;
  return true;
}

// ---- Card families: classification ---------------------------------------------------------

bool CardLibrary::Classify() {
  state.flag12 = state.flag34 = state.flag5 = state.flag6 = false;
  if (ClassifyFamily12()) return state.flag12 = true;
  if (ClassifyFamily34()) return state.flag34 = true;
  if (ClassifyFamily5()) return state.flag5 = true;
  if (ClassifyFamily6()) return state.flag6 = true;
  if (ClassifyFamily78(PropSet::CardF7, 0, false)) {
    state.cardFamily = 7;
    return state.flag7 = true;
  }
  if (ClassifyFamily78(PropSet::CardF8, 1, true)) {
    state.cardFamily = 8;
    state.flag8 = true;
    uint32_t one = 1;
    SingleValue(true, PropSet::CardF8, 1, &one);
    return true;
  }
  return false;
}

bool CardLibrary::ClassifyFamily12() {
  if (!state.propertySet) return false;
  BitFieldRequest probe{};
  if (!Failed(Family2ReadSequence(probe))) {
    state.family1Variant = false;
    static const struct {
      uint32_t reg, andMask, orMask;
    } kSetUp[] = {{0x11C, 0x00FFFFFF, 0}, {0x10C, 0xFFFFFFFF, 4}, {0x118, 0x801F, 0x801F}, {0x200, 0x3F001F, 0x5000}};
    for (const auto& step : kSetUp)
      if (!ModifyCardRegister(step.reg, step.andMask, step.orMask)) return false;
    state.cardFamily = 2;
    return true;
  }
  BitFieldQuery query = MakeBitFieldQuery();
  if (Failed(SendBitFieldQuery(query))) return false;
  state.family1Variant = true;
  state.cardFamily = 1;
  return true;
}

bool CardLibrary::LifeViewDriverPresent() {
  const std::string windows = p_.WindowsDirectory();
  for (const char* driver : kLifeViewDrivers) {
    const std::string path = windows + driver;
    if (p_.FileOpens(path)) return NamesLifeView(p_.VersionString(path, "ProductName"));
  }
  return false;
}

bool CardLibrary::ClassifyFamily34() {
  if (LifeViewDriverPresent()) return false;
  Handle saaFilter = nullptr;
  const HResult query = p_.QueryInterface(state.filter, Iface::Saa713xFilter, &saaFilter);
  Release(&saaFilter);
  if (Failed(query)) return false;
  uint32_t chipId = 0;
  if (OpenAccessServer(&chipId)) {
    state.saa7133 = chipId == kSaa7133ChipId;
    state.cardFamily = state.saa7133 ? 4 : 3;
  }
  return true;
}

bool CardLibrary::ClassifyFamily5() {
  if (!state.propertySet) return false;
  uint32_t flags = 0;
  const HResult hr = p_.QuerySupported(state.propertySet, PropSet::CardF5, 42, &flags);
  if (hr == kE_FAIL || hr == kE_NOTIMPL || hr == kSetNotFound || hr == kElementNotFound) return false;
  delete state.board;  // the replaced board gives back whatever it holds
  state.board = new ConexantBoard(p_);
  state.board->Init();
  if (state.board->searchResult == kConexantNoneFound) return false;
  state.board->usbMode = state.board->searchResult == kConexantUsbFound ? 1 : 0;
  state.usbMode = state.board->usbMode != 0;
  state.board->chipAddress = kConexantChipAddress;
  state.cardFamily = 5;
  return true;
}

bool CardLibrary::ClassifyFamily6() {
  uint8_t byte = 0;
  if (!ReadCardBytes(0xF4, 1, &byte)) return false;
  state.cardFamily = 6;
  return true;
}

bool CardLibrary::ClassifyFamily78(PropSet set, uint32_t property, bool needSet) {
  Handle fresh = nullptr;
  if (!state.filter || Failed(p_.QueryInterface(state.filter, Iface::KsPropertySet, &fresh)) || !fresh) {
    Release(&fresh);
    return false;
  }
  uint32_t flags = 0;
  const HResult hr = p_.QuerySupported(fresh, set, property, &flags);
  Release(&fresh);
  if (Failed(hr)) return false;
  return !needSet || (flags & kSupportSet);
}

// ---- Card families: reading ----------------------------------------------------------------

uint8_t CardLibrary::ReadKey() {
  uint8_t key = kNoKey;
  if (state.flag12) key = ReadFamily12();
  if (state.flag34) key = ReadFamily34();
  if (state.flag6) key = ReadFamily6();
  if (state.flag5) key = ReadFamily5();
  if (state.flag7) key = ReadFamily7();
  if (state.flag8) key = ReadFamily8();
  return key;
}

HResult CardLibrary::Family2ReadSequence(BitFieldRequest& request) {
  ModifyCardRegister(0x200, 0x3F001F, 0x5000);
  HResult result = kE_FAIL;
  if (state.propertySet) {
    request = MakeBitFieldRequest(kBitsWrite, 1, 15, 15);
    SendBitFieldRequest(request);
    p_.Wait(kReadWaitMs);
    request = MakeBitFieldRequest(kBitsRead, 0, 14, 14);
    result = SendBitFieldRequest(request);
    if (BitFieldValue(request) != 0) {
      SetBitFieldValue(request, kNoKeyBitFieldValue);
    } else {
      request = MakeBitFieldRequest(kBitsRead, 0, 0, 23);
      result = SendBitFieldRequest(request);
    }
  }
  uint32_t raw = BitFieldRawCode(request);
  if (raw != 0xFF) raw &= 0x3F;
  if (raw != state.lastRaw2) state.thinningCounter = 0;
  if (raw != 0xFF && raw != 0x3F) state.lastRaw2 = raw;
  if (state.thinning == 0) return result;
  const bool thinned = raw == 0x0C || raw == 0x18 || raw == 0x1A || raw == 0x1B || raw == 0x1F;
  if (thinned) {
    if (state.thinningCounter < 3) {
      SetBitFieldValue(request, kNoKeyBitFieldValue);
      ++state.thinningCounter;
    } else {
      state.thinningCounter = 0;
    }
  } else if (state.thinningCounter < 3) {
    ++state.thinningCounter;
  } else {
    state.thinningCounter = 0;
  }
  return result;
}

uint8_t CardLibrary::ReadFamily12() {
  HResult result;
  uint8_t raw;
  if (state.family1Variant) {
    BitFieldQuery query = MakeBitFieldQuery();
    result = SendBitFieldQuery(query);
    raw = BitFieldQueryRawCode(query);
  } else {
    BitFieldRequest request{};
    result = Family2ReadSequence(request);
    raw = BitFieldRawCode(request);
  }
  if (Failed(result) || raw == 0xFF) return kNoKey;
  const uint32_t code = raw & 0x3F;
  if (code == 0x3F) return kNoKey;
  return InternalByte(code);
}

uint8_t CardLibrary::ReadFamily34() {
  if (!state.gpio || !state.serverOpen) return kNoKey;
  Handle gpio = state.gpio;
  auto pin = [&](uint32_t number) {
    uint32_t value = 0;
    p_.ReadPin(gpio, number, &value);
    return value & 1;
  };
  p_.SyncPins(gpio);
  p_.WritePin(gpio, 15, 1);
  p_.WritePin(gpio, 15, 0);
  p_.Wait(kReadWaitMs);
  uint8_t key = kNoKey;
  if (state.saa7133) {
    if (pin(4) != 0) {
      uint32_t code = 0;
      const uint32_t pins[5] = {9, 8, 7, 6, 2};
      for (int bit = 0; bit < 5; ++bit) {
        code |= pin(pins[bit]) << bit;
        p_.Wait(kReadWaitMs);
      }
      code |= pin(3) << 5;
      key = LookUpSaa7133(code);
    }
  } else if (pin(14) == 0) {
    uint32_t code = 0;
    for (uint32_t bit = 0; bit < 6; ++bit) code |= pin(8 + bit) << bit;
    key = InternalByte(code);
  }
  p_.SyncPins(gpio);
  p_.WritePin(gpio, 15, 1);
  p_.WritePin(gpio, 15, 0);
  return key;
}

uint8_t CardLibrary::ReadFamily5() {
  ConexantBoard* board = state.board;
  if (!board) return kNoKey;
  uint32_t value = 0;
  if (!board->ReadRegister(kFamily5Register, &value, 1)) return kNoKey;
  if (value & 0x80) {
    p_.Wait(kRereadWaitMs);
    board->ReadRegister(kFamily5Register, &value, 1);
  }
  if (value == 0 || value == 0xFF) return kNoKey;
  return state.usbMode ? LookUpConexantUsb(value) : LookUpCommon(value, CommonRule::Plain);
}

uint8_t CardLibrary::ReadFamily6() {
  uint8_t byte = 0;
  if (!ReadCardBytes(0xF4, 1, &byte)) return kNoKey;
  if (byte & 0x80) {
    p_.Wait(kRereadWaitMs);
    uint8_t again = 0;
    if (ReadCardBytes(0xF4, 1, &again)) byte = again;
  }
  if (byte == 0 || byte == 0xFF) return kNoKey;
  return LookUpCommon(byte, CommonRule::Plain);
}

HResult CardLibrary::SingleValue(bool set, PropSet propSet, uint32_t property, uint32_t* value) {
  return set ? SetKsProperty(propSet, property, value, 4, value, 4)
             : GetKsProperty(propSet, property, value, 4, value, 4);
}

uint8_t CardLibrary::ReadFamily7() {
  uint32_t value = 0;
  SingleValue(true, PropSet::CardF7, 8, &value);
  value = 0;
  SingleValue(false, PropSet::CardF7, 9, &value);
  uint32_t one = 1;
  SingleValue(true, PropSet::CardF7, 8, &one);
  if (value == 0) return kNoKey;
  if (value == (state.last7 | 0x80000000u)) {
    state.last7 = 0xFF;
    return kNoKey;
  }
  state.last7 = value;
  return LookUpCommon(value, CommonRule::Family7);
}

uint8_t CardLibrary::ReadFamily8() {
  uint32_t value = 0;
  SingleValue(false, PropSet::CardF8, 0, &value);
  if (value == 0) return kNoKey;
  uint32_t raw;
  if (int32_t(value) > 0) {
    state.negativeReads8 = 0;
    state.last8 = uint8_t(value);
    raw = value & 0x7F;
  } else {
    const bool repeat = state.negativeReads8 != 0;
    raw = state.last8 & 0x7F;
    ++state.negativeReads8;
    uint32_t three = 3;
    SingleValue(true, PropSet::CardF8, 1, &three);
    if (!repeat) return kNoKey;
  }
  return LookUpCommon(raw, CommonRule::Family8);
}

}  // namespace cardpult
