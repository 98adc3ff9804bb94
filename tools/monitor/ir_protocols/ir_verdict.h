// What the decoders say about one frame: the protocol and its fields, or why no protocol fits.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "ir_timing.h"

namespace monitor::ir {

// The forms a decoded frame is named by; one protocol may have several.
enum class Form {
  Nec,
  NecExtended,
  Nec32,
  Samsung,
  Jvc,
  Sony12,
  Sony15,
  Sony20,
  Kaseikyo,
  Rc5,
  Rc5Extended,
  Rc6Mode0,
  Rc6Mode6A
};
enum class Field { Address, Command, Toggle, Extended, Manufacturer, Device, SubDevice, Function };

struct FieldValue {
  Field field;
  uint32_t value;
  int hexDigits;  // 0: shown in decimal
};
inline bool operator==(const FieldValue& a, const FieldValue& b) {
  return a.field == b.field && a.value == b.value && a.hexDigits == b.hexDigits;
}

struct Decoded {
  Form form;
  std::vector<FieldValue> fields;
  bool repeatFrame = false;  // NEC's repeat frame has no fields; JVC's repeats its frame
};
inline bool operator==(const Decoded& a, const Decoded& b) {
  return a.form == b.form && a.fields == b.fields && a.repeatFrame == b.repeatFrame;
}

// Why a frame is not recognised.
struct NoPulses {};
struct UnknownStart {
  double pulse, space;  // space 0: the frame is a single pulse
};
struct WrongLength {
  Family family;
  bool inBits;  // counted in bits (bi-phase data) rather than pulses
  int found;
  std::vector<int> expected;
};
enum class Role { Leader, Bit, HalfBit };
struct TimingOff {
  Family family;
  Role role;
  bool pulse;
  int ordinal;  // among the frame's pulses, or its spaces, from 1
  double microseconds;
  std::vector<int> nominal;
  double share;
};
struct NoMidBitTransition {
  Family family;
  int bit;  // from 1
};
enum class Check { SamsungCommandInverse, KaseikyoManufacturerParity, KaseikyoCheckByte, Rc6StartBit, Rc6Mode };
struct CheckFailed {
  Check check;
  uint32_t found, due;
};
struct Ambiguous {
  Form first, second;
};
using Refusal =
    std::variant<NoPulses, UnknownStart, WrongLength, TimingOff, NoMidBitTransition, CheckFailed, Ambiguous>;

using Verdict = std::variant<Decoded, Refusal>;

// One protocol's try at a frame. reached tells how far the frame kept to the protocol (the index of
// the first misfit element; past the end for length and check failures), so that among several
// refusals the one of the protocol the frame most resembles is told.
struct Attempt {
  Verdict verdict;
  int reached = 0;
  int lengthMiss = 0;  // for a wrong length: how many pulses or bits short or over
};

}  // namespace monitor::ir
