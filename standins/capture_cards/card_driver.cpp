// Each set answers as that family's driver does: a request of the wrong size or shape is refused
// and noted as a fault, so a layout slip in the caller shows in the test.
#include "card_driver.h"

#include <cstring>
#include <map>

#include "standin_state.h"

namespace capturecards {
namespace {

// In the order of PropertySet, since setOf turns the index found here straight into the
// enumerator: the third entry, index 2, is kF5. Reordering one without the other would send
// requests to the wrong family.
const GUID kSetGuids[kSetCount] = {
    {0xC44A1A10, 0x0A37, 0x11D2, {0x83, 0x28, 0x00, 0x60, 0x97, 0xBA, 0x83, 0xAB}},
    {0xC44A1A1F, 0x0A38, 0x11D2, {0x83, 0x28, 0x00, 0x60, 0x97, 0xBA, 0x83, 0xAB}},
    {0xD2185A40, 0x0398, 0x11D3, {0xA5, 0x3E, 0x00, 0xA0, 0xC9, 0xEF, 0x50, 0x6A}},
    {0x3D23B637, 0x97FE, 0x422A, {0x9D, 0xB1, 0x24, 0x42, 0x10, 0xBD, 0x72, 0xF6}},
    {0x16017E0E, 0xCE9F, 0x44B0, {0xA2, 0x03, 0x05, 0xD0, 0x57, 0x24, 0xA1, 0x2B}},
    {0xF22C0B47, 0xA41C, 0x4BF6, {0xB0, 0x43, 0x61, 0x72, 0x72, 0x69, 0x65, 0x0D}},
};

constexpr DWORD kGet = 1;  // KSPROPERTY_SUPPORT_GET
constexpr DWORD kSet = 2;  // KSPROPERTY_SUPPORT_SET
constexpr uint32_t kRegisterPowerOn = 0x5A5A5A5A;  // every card register before the first write

// The properties each driver knows, with the support it reports for them.
struct Property {
  PropertySet set;
  DWORD id;
  DWORD flags;
};
// Only querySupported reads this table. getProperty and setProperty choose the requests they
// handle by their own tests, so a property added here is reported as supported but not yet
// answered.
constexpr Property kProperties[] = {
    {kF1, 2, kGet | kSet}, {kF2, 1, kGet | kSet}, {kF2, 3, kGet | kSet}, {kF5, 20, kGet}, {kF5, 42, kGet},
    {kF6, 1, kGet},        {kF7, 0, kGet},        {kF7, 8, kSet},        {kF7, 9, kGet},  {kF8, 0, kGet},
    {kF8, 1, kGet | kSet},
};

// What a card's driver keeps between requests.
struct DriverState {
  // Starts at -1, which differs from the control's initial 0, so the first use of a card takes the
  // reset path in state().
  int32_t generation = -1;
  uint32_t latched = 0;  // family 2: the GPIO word the last bit-field write latched
  // Holds just the registers that have been written; one that is missing reads as
  // kRegisterPowerOn.
  std::map<uint32_t, uint32_t> registers;
};
// Kept per card, not per filter: two filters of the same card see the same registers and latch.
DriverState states[kCards];

// State is cleared lazily. A reset of the script changes the generation, and the first request
// that needs a card's state afterwards finds the mismatch and starts afresh, so registers written
// under one script do not leak into the next.
DriverState& state(int32_t card) {
  DriverState& s = states[card];
  if (s.generation != control().generation) {
    s = DriverState();
    s.generation = control().generation;
  }
  return s;
}

// Each call uses up one scripted reading and then stays on the last: a script of 5, 9 gives 5, 9,
// 9. An empty script gives 0 and does not advance.
uint32_t nextRead(int32_t card) {
  CardScript& script = control().cards[card];
  if (script.readCount == 0) return 0;
  const uint32_t value = script.reads[script.nextRead < script.readCount ? script.nextRead : script.readCount - 1];
  ++script.nextRead;
  return value;
}

PropertySet setOf(REFGUID guid) {
  for (int i = 0; i < kSetCount; ++i)
    if (IsEqualGUID(guid, kSetGuids[i])) return static_cast<PropertySet>(i);
  return static_cast<PropertySet>(kUnknownSet);
}

// Copies the bytes because an offset need not be aligned: family 5 has a 4-byte register number at
// offset 5.
uint32_t u32(const void* data, size_t offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const BYTE*>(data) + offset, 4);
  return v;
}

void put32(void* data, size_t offset, uint32_t v) { std::memcpy(static_cast<BYTE*>(data) + offset, &v, 4); }

// True when the bytes of data outside the named 4-byte fields are zero.
bool zeroExcept(const void* data, DWORD size, std::initializer_list<DWORD> fields) {
  const BYTE* bytes = static_cast<const BYTE*>(data);
  for (DWORD i = 0; i < size; ++i) {
    bool named = false;
    // Each field covers four bytes, so naming 24 exempts bytes 24 to 27.
    for (DWORD f : fields) named = named || (i >= f && i < f + 4);
    if (!named && bytes[i] != 0) return false;
  }
  return true;
}

// The shape of a request: where the instance lies relative to the data and how long each is.
bool shaped(const char* name, const void* instance, DWORD instanceSize, const void* data, DWORD dataSize,
            DWORD instanceOffset, DWORD wantInstance, DWORD wantData) {
  // The instance must point into the caller's data buffer at the expected offset, not merely hold
  // equal content. For the bit-field request, 296 bytes at offset 24 end exactly at the 320 of the
  // data. Testing `data` first keeps the pointer sum off a null buffer.
  const bool ok = data && instance == static_cast<const BYTE*>(data) + instanceOffset && instanceSize == wantInstance &&
                  dataSize == wantData;
  if (!ok)
    fault("%s: instance at %+d, %lu bytes; data %lu bytes (want %+lu, %lu, %lu)", name,
          data && instance ? static_cast<int>(static_cast<const BYTE*>(instance) - static_cast<const BYTE*>(data)) : -1,
          instanceSize, dataSize, instanceOffset, wantInstance, wantData);
  return ok;
}

// Family 2's bit-field request: writes and reads of a field of the GPIO word.
HRESULT bitField(int32_t card, int32_t object, const char* call, void* instance, DWORD instanceSize, void* data,
                 DWORD dataSize) {
  if (!shaped("bit-field request", instance, instanceSize, data, dataSize, 24, 296, 320)) return E_INVALIDARG;
  // Taken out before the buffer is written to, so the record shows the request as it was sent.
  const uint32_t command = u32(data, 24), value = u32(data, 40), first = u32(data, 52), last = u32(data, 56);
  record(call, object, kF2, 1, command, value, first, last);
  // Stray bytes are noted, but the request is still answered.
  if (!zeroExcept(data, 320, {24, 40, 52, 56})) fault("bit-field request: bytes outside its fields not zero");
  // Must come before the mask: with `first` above `last` the unsigned difference would wrap and
  // give a meaningless shift.
  if (first > last || last > 31) {
    fault("bit-field request: bits %u to %u", first, last);
    return E_INVALIDARG;
  }
  DriverState& s = state(card);
  // Bits 4 to 7 give a width of 4 and a mask of 0xF. The full 32-bit field is a separate case
  // because shifting a 32-bit value by 32 is undefined.
  const uint32_t mask = last - first == 31 ? 0xFFFFFFFFu : ((1u << (last - first + 1)) - 1);
  if (command == 4) {
    // Raising bit 15 alone draws the next scripted reading into the latch. Other valid writes are
    // accepted without changing it.
    if (first == 15 && last == 15 && value == 1) s.latched = nextRead(card);
  } else if (command == 0x10000004) {
    // Reads the latch and uses up no reading, so several fields can be taken from one word: with
    // 0x1230 latched, bits 4 to 7 give 3.
    put32(data, 40, (s.latched >> first) & mask);
  } else {
    fault("bit-field request: command %#x", command);
    return E_INVALIDARG;
  }
  return control().cards[card].getResults[kF2];
}

// Family 2's register request.
HRESULT cardRegister(int32_t card, int32_t object, const char* call, void* instance, DWORD instanceSize, void* data,
                     DWORD dataSize) {
  if (!shaped("register request", instance, instanceSize, data, dataSize, 24, 16, 40)) return E_INVALIDARG;
  const uint32_t command = u32(data, 24), address = u32(data, 28), value = u32(data, 32);
  record(call, object, kF2, 3, command, address, value);
  if (!zeroExcept(data, 40, {24, 28, 32})) fault("register request: bytes outside its fields not zero");
  DriverState& s = state(card);
  const auto held = s.registers.find(address);
  if (command == 0x31000001) {
    if (value != 0) fault("register read of %#x with value %#x", address, value);
    // The value goes back into the same field of the buffer that the request carried it in.
    put32(data, 32, held == s.registers.end() ? kRegisterPowerOn : held->second);
  } else if (command == 0x31000002) {
    // A refused write returns before the store, so the register keeps its earlier value.
    if (address == control().cards[card].refusedRegisterWrite) return E_FAIL;
    s.registers[address] = value;
  } else {
    fault("register request: command %#x", command);
    return E_INVALIDARG;
  }
  // Reads and writes both end here, because family 2 sends its writes through Get as well;
  // setResults plays no part.
  return control().cards[card].getResults[kF2];
}

// Family 1's bit-field query, sent as Set and then Get with one buffer.
HRESULT bitFieldQuery(int32_t card, int32_t object, const char* call, bool get, void* instance, DWORD instanceSize,
                      void* data, DWORD dataSize) {
  if (!shaped("bit-field query", instance, instanceSize, data, dataSize, 0, 328, 328)) return E_INVALIDARG;
  const uint32_t command = u32(data, 24), first = u32(data, 56), last = u32(data, 60);
  record(call, object, kF1, 2, command, first, last);
  // An unexpected command or bit range is noted as a fault, yet the query still gets its scripted
  // answer.
  if (command != 0x1000000B || first != 0 || last != 23)
    fault("bit-field query: command %#x, bits %u to %u", command, first, last);
  // The Set half returns before a reading is drawn, so a Set and Get pair uses up one scripted
  // value, delivered by the Get at offset 68.
  if (!get) return control().cards[card].setResults[kF1];
  put32(data, 68, nextRead(card));
  return control().cards[card].getResults[kF1];
}

}  // namespace

// Scripted answers come first, even for a set the card lacks or does not know, and the first match
// wins. Without one, the card's mask decides whether the set exists, then kProperties whether the
// property does.
HRESULT querySupported(int32_t card, int32_t object, REFGUID guid, DWORD id, DWORD* flags) {
  const PropertySet set = setOf(guid);
  record("QuerySupported", object, set, id);
  const CardScript& script = control().cards[card];
  if (flags) *flags = 0;
  for (int32_t i = 0; i < script.supportCount; ++i) {
    if (script.support[i].set == set && script.support[i].id == id) {
      if (flags) *flags = script.support[i].flags;
      return script.support[i].result;
    }
  }
  // The unknown set must be ruled out before bit() is called, since it is -1 and a shift by a
  // negative count is undefined.
  if (set == kUnknownSet || !(script.sets & bit(set))) return kSetNotFound;
  for (const Property& p : kProperties) {
    if (p.set == set && p.id == id) {
      if (flags) *flags = p.flags;
      return S_OK;
    }
  }
  // The set exists but has no such property, which callers can tell from kSetNotFound.
  return kElementNotFound;
}

// Turns the GUID into a set, refuses sets outside the card's mask, then passes the request to its
// family's handler. A handled request is recorded with its decoded fields, normally once its shape
// has been accepted; a misshapen one leaves a fault and no call record.
HRESULT getProperty(int32_t card, int32_t object, REFGUID guid, DWORD id, void* instance, DWORD instanceSize,
                    void* data, DWORD dataSize, DWORD* returned) {
  const PropertySet set = setOf(guid);
  const CardScript& script = control().cards[card];
  if (set == kUnknownSet || !(script.sets & bit(set))) {
    record("Get", object, set, id);
    return kSetNotFound;
  }
  if (returned) *returned = dataSize;
  switch (set) {
    case kF1:
      if (id == 2) return bitFieldQuery(card, object, "Get", true, instance, instanceSize, data, dataSize);
      break;
    case kF2:
      if (id == 1) return bitField(card, object, "Get", instance, instanceSize, data, dataSize);
      if (id == 3) return cardRegister(card, object, "Get", instance, instanceSize, data, dataSize);
      break;
    case kF5:
      if (id == 20) {
        // Here instance and value must be separate buffers. The 9 bytes are a chip at 0, an access
        // byte at 4 and a register at 5, each number taking four bytes.
        if (!instance || !data || instance == data || instanceSize != 9 || dataSize != 4) {
          fault("register read: instance %lu bytes, value %lu bytes%s", instanceSize, dataSize,
                instance == data ? ", one buffer" : "");
          return E_INVALIDARG;
        }
        const BYTE* in = static_cast<const BYTE*>(instance);
        // Recorded before the answer overwrites it, so the test can see what the caller had preset
        // in the value.
        record("Get", object, kF5, 20, u32(in, 0), in[4], u32(in, 5), u32(data, 0));
        put32(data, 0, nextRead(card));
        return script.getResults[kF5];
      }
      break;
    case kF6:
      if (id == 1) {
        if (!shaped("byte request", instance, instanceSize, data, dataSize, 0, 18, 18)) return E_INVALIDARG;
        BYTE* bytes = static_cast<BYTE*>(data);
        record("Get", object, kF6, 1, bytes[0], bytes[1]);
        // The buffer has 2 header bytes and room for 16, so this limit keeps the loop inside its
        // 18 bytes. Refusing here also leaves the scripted reading unused.
        if (bytes[1] < 1 || bytes[1] > 16) return E_INVALIDARG;
        const uint32_t value = nextRead(card);
        // Lowest byte first: a reading of 0x11223344 with a count of 6 gives 44 33 22 11 00 00.
        // Bytes past the fourth are set to 0 without shifting, as the value has just 32 bits.
        for (int i = 0; i < bytes[1]; ++i) bytes[2 + i] = static_cast<BYTE>(i < 4 ? value >> (8 * i) : 0);
        return script.getResults[kF6];
      }
      break;
    case kF7:
    case kF8:
      if ((set == kF7 && id == 9) || (set == kF8 && id == 0)) {
        if (!shaped("single value", instance, instanceSize, data, dataSize, 0, 4, 4)) return E_INVALIDARG;
        record("Get", object, set, id, u32(data, 0));
        put32(data, 0, nextRead(card));
        return script.getResults[set];
      }
      break;
    default:
      break;
  }
  // Reached by ids that no branch above handled. Those branches return themselves, so a call is
  // not recorded twice.
  record("Get", object, set, id);
  return kElementNotFound;
}

// Covers the query of family 1 and the single values of families 7 and 8. Family 2 ends at
// kElementNotFound here, as its writes arrive through getProperty.
HRESULT setProperty(int32_t card, int32_t object, REFGUID guid, DWORD id, void* instance, DWORD instanceSize,
                    void* data, DWORD dataSize) {
  const PropertySet set = setOf(guid);
  const CardScript& script = control().cards[card];
  if (set == kUnknownSet || !(script.sets & bit(set))) {
    record("Set", object, set, id);
    return kSetNotFound;
  }
  if (set == kF1 && id == 2) return bitFieldQuery(card, object, "Set", false, instance, instanceSize, data, dataSize);
  if ((set == kF7 && id == 8) || (set == kF8 && id == 1)) {
    if (!shaped("single value", instance, instanceSize, data, dataSize, 0, 4, 4)) return E_INVALIDARG;
    // The value is only recorded; it does not alter what a later Get reads, which comes from the
    // script.
    record("Set", object, set, id, u32(data, 0));
    return script.setResults[set];
  }
  record("Set", object, set, id);
  return kElementNotFound;
}

}  // namespace capturecards
