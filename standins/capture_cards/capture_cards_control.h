// The script and record of the stand-in capture cards (capture_cards.dll): DirectShow capture
// filters whose property sets answer like the cards' drivers, and the SAA713x device-access
// server. The test and cardpult share one copy of the DLL; the test reaches this plain data through
// the export CaptureCardsControl, writes the script before cardpult runs and reads the record after.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace capturecards {

// The property sets the drivers know; a card implements those in its `sets` mask.
enum PropertySet : int32_t { kF1, kF2, kF5, kF6, kF7, kF8, kSetCount, kUnknownSet = -1 };
constexpr uint32_t bit(PropertySet set) { return 1u << set; }

constexpr int kCards = 8;
constexpr HRESULT kSetNotFound = static_cast<HRESULT>(0x80070492);
constexpr HRESULT kElementNotFound = static_cast<HRESULT>(0x80070490);

// What QuerySupported answers for one property, instead of the driver's own answer.
struct SupportAnswer {
  int32_t set;
  uint32_t id;
  HRESULT result;
  DWORD flags;
};

// One card model: a capture filter class. Every device registered with this card number is one.
struct CardScript {
  HRESULT createResult = S_OK;  // the class factory's answer: a failure makes the device unbindable
  bool propertySet = true;      // offers IKsPropertySet
  bool saaFilter = false;       // offers the SAA713x filter interface (cardpult::kIidSaa713xFilter)
  uint32_t sets = 0;            // property sets its driver implements
  SupportAnswer support[8] = {};
  int32_t supportCount = 0;
  HRESULT getResults[kSetCount] = {};  // what Get / Set of a set answer once the request is valid
  HRESULT setResults[kSetCount] = {};
  uint32_t refusedRegisterWrite = 0xFFFFFFFF;  // family 2: a write to this register fails
  // The card's remote as its driver reads it, one value per reading, the last one repeating: the
  // GPIO word (family 2, latched by each bit-field write), the field value (family 1), the
  // register (family 5), the byte (family 6), the single value (families 7, 8).
  uint32_t reads[64] = {};
  int32_t readCount = 0;
  int32_t nextRead = 0;

  void answer(int32_t set, uint32_t id, HRESULT result, DWORD flags) {
    support[supportCount++] = {set, id, result, flags};
  }
  void script(std::initializer_list<uint32_t> values) {
    readCount = 0;
    nextRead = 0;
    for (uint32_t v : values) reads[readCount++] = v;
  }
};

// The SAA713x device-access server, with the GPIO pins of the first card.
struct AccessServerScript {
  HRESULT createResult = S_OK;
  HRESULT deviceCountResult = S_OK;
  int32_t deviceCount = 1;
  HRESULT deviceResult = S_OK;
  HRESULT gpioResult = S_OK;
  HRESULT auxResult = S_OK;
  HRESULT chipIdResult = S_OK;
  uint32_t chipId = 0x7134;
  // Pin levels (bit n: pin n); each pulse on pin 15 (1 then 0) latches the next, the last repeating.
  uint32_t pinFrames[256] = {};
  int32_t pinFrameCount = 0;
  int32_t pulses = 0;  // pulses so far: a test scripting new frames sets it back to 0
  bool pin15 = false;
};

enum class ObjectKind : char { Filter = 'F', Pins = 'P', Server = 'S', Device = 'D', Gpio = 'G', Aux = 'A' };

struct ObjectState {
  ObjectKind kind;
  int32_t card;      // filters: the card number
  int32_t position;  // filters: the registered position
  LONG references;
};

// One call into a stand-in object. Requests are decoded by their documented byte offsets:
//   F1 2: field[0] command (24), [1] first bit (56), [2] last bit (60)
//   F2 1: [0] command (24), [1] value (40), [2] first bit (52), [3] last bit (56)
//   F2 3: [0] command (24), [1] register (28), [2] value (32)
//   F5 20: [0] chip (0), [1] access (4), [2] register (5), [3] value preset (data)
//   F6 1: [0] address (0), [1] count (1)
//   F7, F8: [0] the value passed in
//   pins: [0] pin, [1] value
struct Call {
  char what[16];
  int32_t object;  // index in Control::objects; -1 for an object of an earlier script
  int32_t set;
  uint32_t id;
  uint32_t field[4];
  int64_t clock;
};

struct Control {
  CardScript cards[kCards];
  AccessServerScript server;
  int64_t (*clock)() = nullptr;  // the test's virtual clock, stamped on each call

  int32_t generation = 0;  // objects of an earlier reset no longer count
  ObjectState objects[512] = {};
  int32_t objectCount = 0;
  Call calls[4096] = {};
  int32_t callCount = 0;
  int32_t droppedCalls = 0;
  // Requests a real driver would have refused: sizes and offsets not as documented.
  char faults[16][120] = {};
  int32_t faultCount = 0;

  LONG liveReferences() const {
    LONG n = 0;
    for (int32_t i = 0; i < objectCount; ++i) n += objects[i].references;
    return n;
  }
  int32_t created(ObjectKind kind) const {
    int32_t n = 0;
    for (int32_t i = 0; i < objectCount; ++i) n += objects[i].kind == kind;
    return n;
  }
};

using ControlFunction = Control*(__cdecl*)();
// Starts a new script: everything above back to its default, objects still alive forgotten.
using ResetFunction = void(__cdecl*)();

// The CLSID of the filter registered at position with card number card.
inline CLSID filterClsid(int position, int card) {
  CLSID id = {0xCA9D0000u + static_cast<uint32_t>(position), 0x5EED, 0x4CA7, {0, 0, 0, 0, 0, 0, 0, 0}};
  id.Data4[7] = static_cast<BYTE>(card);
  return id;
}

// {B8A9279E-C453-11D4-AD45-0060080BA634} and its interface {B8A9279D-...}.
constexpr CLSID kAccessServerClsid = {0xB8A9279E, 0xC453, 0x11D4, {0xAD, 0x45, 0x00, 0x60, 0x08, 0x0B, 0xA6, 0x34}};
constexpr IID kAccessServerIid = {0xB8A9279D, 0xC453, 0x11D4, {0xAD, 0x45, 0x00, 0x60, 0x08, 0x0B, 0xA6, 0x34}};

}  // namespace capturecards
