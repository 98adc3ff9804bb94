// Fields of the pulse-distance and pulse-width protocols. All send least significant bit first.
#include <cstdint>

#include "protocol_fields.h"

namespace monitor::ir {
namespace {

uint32_t byteAt(uint64_t value, int index) { return static_cast<uint32_t>(value >> (8 * index)) & 0xFF; }
uint32_t bitsAt(uint64_t value, int first, int count) {
  return static_cast<uint32_t>(value >> first) & ((1u << count) - 1);
}

Attempt decoded(Form form, std::vector<FieldValue> fields, bool repeatFrame = false) {
  return {Verdict{Decoded{form, std::move(fields), repeatFrame}}};
}

// NEC sends address, inverted address, command, inverted command. As the usual decoders do: both
// inversions hold in the standard form; a second address byte that is no inverse makes a 16-bit
// address (extended form); a command without its inverse makes the whole 32 bits two 16-bit
// fields (the form some makers use), still NEC by its timing and length.
Attempt nec(uint64_t value) {
  const uint32_t address = byteAt(value, 0), addressCheck = byteAt(value, 1);
  const uint32_t command = byteAt(value, 2), commandCheck = byteAt(value, 3);
  if ((command ^ commandCheck) != 0xFF)
    return decoded(Form::Nec32, {{Field::Address, address | addressCheck << 8, 4},
                                 {Field::Command, command | commandCheck << 8, 4}});
  if ((address ^ addressCheck) != 0xFF)
    return decoded(Form::NecExtended, {{Field::Address, address | addressCheck << 8, 4}, {Field::Command, command, 2}});
  return decoded(Form::Nec, {{Field::Address, address, 2}, {Field::Command, command, 2}});
}

// Samsung sends its address twice (in some codes a second, different byte: then a 16-bit address)
// and the command with its inverse, which must hold.
Attempt samsung(uint64_t value, int frameLength) {
  const uint32_t address = byteAt(value, 0), second = byteAt(value, 1);
  const uint32_t command = byteAt(value, 2), inverse = byteAt(value, 3);
  if ((command ^ inverse) != 0xFF)
    return {Verdict{Refusal{CheckFailed{Check::SamsungCommandInverse, inverse, ~command & 0xFF}}}, frameLength + 1};
  const FieldValue addressField =
      address == second ? FieldValue{Field::Address, address, 2} : FieldValue{Field::Address, address | second << 8, 4};
  return decoded(Form::Samsung, {addressField, {Field::Command, command, 2}});
}

// Sony: a 7-bit command, then a 5-bit address (12 bits), an 8-bit address (15 bits), or a 5-bit
// address and 8 extended bits (20 bits).
Attempt sony(const PulseCodedBits& bits) {
  const FieldValue command{Field::Command, bitsAt(bits.value, 0, 7), 2};
  if (bits.count == 15) return decoded(Form::Sony15, {{Field::Address, bitsAt(bits.value, 7, 8), 2}, command});
  const FieldValue address{Field::Address, bitsAt(bits.value, 7, 5), 2};
  if (bits.count == 20)
    return decoded(Form::Sony20, {address, command, {Field::Extended, bitsAt(bits.value, 12, 8), 2}});
  return decoded(Form::Sony12, {address, command});
}

uint32_t nibbleParity(uint32_t value) {
  uint32_t parity = 0;
  for (; value != 0; value >>= 4) parity ^= value & 0xF;
  return parity;
}

// Kaseikyo: a 16-bit manufacturer code, a nibble that is the XOR of its nibbles (common to the whole
// family), then device, sub-device, function and a check byte. Panasonic (manufacturer 0x2002)
// uses an 8-bit device and a check byte that is the XOR of the three bytes before it; the family's
// nominal form a 4-bit device and, in the check byte's high nibble, the XOR of the nibbles from the
// device on. Frames that meet neither check are refused rather than guessed at.
Attempt kaseikyo(uint64_t value, int frameLength) {
  const uint32_t manufacturer = byteAt(value, 0) | byteAt(value, 1) << 8;
  const uint32_t deviceByte = byteAt(value, 2), subDevice = byteAt(value, 3), function = byteAt(value, 4);
  const uint32_t check = byteAt(value, 5);
  if ((deviceByte & 0xF) != nibbleParity(manufacturer))
    return {
        Verdict{Refusal{CheckFailed{Check::KaseikyoManufacturerParity, deviceByte & 0xF, nibbleParity(manufacturer)}}},
        frameLength + 1};
  const bool panasonic = manufacturer == 0x2002;
  const uint32_t due =
      panasonic ? deviceByte ^ subDevice ^ function
                : (nibbleParity((deviceByte >> 4) | subDevice << 4 | function << 12 | (check & 0xF) << 20) << 4) |
                      (check & 0xF);
  if (check != due) return {Verdict{Refusal{CheckFailed{Check::KaseikyoCheckByte, check, due}}}, frameLength + 1};
  return decoded(Form::Kaseikyo,
                 {{Field::Manufacturer, manufacturer, 4},
                  panasonic ? FieldValue{Field::Device, deviceByte, 2} : FieldValue{Field::Device, deviceByte >> 4, 1},
                  {Field::SubDevice, subDevice, 2},
                  {Field::Function, function, 2}});
}

}  // namespace

Attempt namePulseCoded(Family family, const PulseCodedBits& bits, int frameLength) {
  switch (family) {
    case Family::Nec:
      return nec(bits.value);
    case Family::NecRepeat:
      return decoded(Form::Nec, {}, true);
    case Family::Samsung:
      return samsung(bits.value, frameLength);
    case Family::Jvc:
    case Family::JvcHeaderless:
      return decoded(Form::Jvc,
                     {{Field::Address, byteAt(bits.value, 0), 2}, {Field::Command, byteAt(bits.value, 1), 2}},
                     family == Family::JvcHeaderless);
    case Family::Sony:
      return sony(bits);
    case Family::Kaseikyo:
      return kaseikyo(bits.value, frameLength);
    default:
      break;
  }
  return {Verdict{Refusal{NoPulses{}}}};  // not a pulse-coded family: never asked
}

}  // namespace monitor::ir
