// Verdicts as text. Every word is in the catalogue below; {1}, {2}... are filled in by position.
#include "verdict_text.h"

#include <cmath>
#include <cstdio>

namespace monitor::ir {
namespace {

enum class Text {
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
  Rc6Mode6A,
  FamilyNecRepeat,
  FamilyJvcRepeat,
  FamilySony,
  FamilyRc6,
  Address,
  Command,
  Toggle,
  Extended,
  Manufacturer,
  Device,
  SubDevice,
  Function,
  RepeatFrame,
  NotRecognised,
  NoPulses,
  UnknownStart,
  UnknownLonePulse,
  PulsesLength,
  BitsLength,
  ListOfTwo,
  ListLast,
  Pulse,
  Space,
  Leader,
  Bit,
  HalfBit,
  TimingOff,
  Tolerance,
  NoMidBitTransition,
  SamsungCommandInverse,
  KaseikyoManufacturerParity,
  KaseikyoCheckByte,
  Rc6StartBit,
  Rc6Mode,
  Ambiguous,
};

struct Entry {
  Text key;
  const char* text;
};

constexpr Entry kCatalogue[] = {
    {Text::Nec, "NEC"},
    {Text::NecExtended, "NEC extended"},
    {Text::Nec32, "NEC 32-bit"},
    {Text::Samsung, "Samsung"},
    {Text::Jvc, "JVC"},
    {Text::Sony12, "Sony 12-bit"},
    {Text::Sony15, "Sony 15-bit"},
    {Text::Sony20, "Sony 20-bit"},
    {Text::Kaseikyo, "Kaseikyo"},
    {Text::Rc5, "RC5"},
    {Text::Rc5Extended, "RC5 extended"},
    {Text::Rc6Mode0, "RC6 mode 0"},
    {Text::Rc6Mode6A, "RC6 mode 6A"},
    {Text::FamilyNecRepeat, "NEC repeat frame"},
    {Text::FamilyJvcRepeat, "JVC repeat frame"},
    {Text::FamilySony, "Sony"},
    {Text::FamilyRc6, "RC6"},
    {Text::Address, "address"},
    {Text::Command, "command"},
    {Text::Toggle, "toggle"},
    {Text::Extended, "extended"},
    {Text::Manufacturer, "manufacturer"},
    {Text::Device, "device"},
    {Text::SubDevice, "sub-device"},
    {Text::Function, "function"},
    {Text::RepeatFrame, "repeat frame"},
    {Text::NotRecognised, "not recognised: {1}"},
    {Text::NoPulses, "no pulses"},
    {Text::UnknownStart, "no protocol starts with a {1} us pulse and a {2} us space"},
    {Text::UnknownLonePulse, "a lone {1} us pulse"},
    {Text::PulsesLength, "{1} pulses, {2} has {3}"},
    {Text::BitsLength, "{1} bits, {2} has {3}"},
    {Text::ListOfTwo, "{1} or {2}"},
    {Text::ListLast, "{1}, {2}"},
    {Text::Pulse, "pulse"},
    {Text::Space, "space"},
    {Text::Leader, "leader"},
    {Text::Bit, "bit"},
    {Text::HalfBit, "half-bit"},
    {Text::TimingOff, "{1} {2} of {3} us fits no {4} {5} ({6})"},
    {Text::Tolerance, "{1} us within {2}% + {3} us"},
    {Text::NoMidBitTransition, "{1} bit {2} has no change of level in its middle"},
    {Text::SamsungCommandInverse, "Samsung command inverse is {1}, not {2}"},
    {Text::KaseikyoManufacturerParity, "Kaseikyo manufacturer parity is {1}, not {2}"},
    {Text::KaseikyoCheckByte, "Kaseikyo check byte is {1}, not {2}"},
    {Text::Rc6StartBit, "RC6 start bit is {1}, not {2}"},
    {Text::Rc6Mode, "RC6 mode {1}: only modes 0 and 6A are decoded"},
    {Text::Ambiguous, "fits both {1} and {2}"},
};

std::string say(Text key, const std::vector<std::string>& values = {}) {
  std::string pattern;
  for (const Entry& entry : kCatalogue)
    if (entry.key == key) pattern = entry.text;
  std::string text;
  for (size_t index = 0; index < pattern.size(); ++index) {
    const size_t slot = pattern[index] == '{' && index + 2 < pattern.size() && pattern[index + 2] == '}'
                            ? static_cast<size_t>(pattern[index + 1] - '1')
                            : values.size();
    if (slot < values.size()) {
      text += values[slot];
      index += 2;
    } else {
      text += pattern[index];
    }
  }
  return text;
}

std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*lx", digits, static_cast<unsigned long>(value));
  return text;
}

std::string whole(double value) { return std::to_string(std::lround(value)); }

Text formText(Form form) {
  constexpr Text texts[] = {Text::Nec,         Text::NecExtended, Text::Nec32,    Text::Samsung,  Text::Jvc,
                            Text::Sony12,      Text::Sony15,      Text::Sony20,   Text::Kaseikyo, Text::Rc5,
                            Text::Rc5Extended, Text::Rc6Mode0,    Text::Rc6Mode6A};
  return texts[static_cast<int>(form)];
}

Text familyText(Family family) {
  switch (family) {
    case Family::Nec:
      return Text::Nec;
    case Family::NecRepeat:
      return Text::FamilyNecRepeat;
    case Family::Samsung:
      return Text::Samsung;
    case Family::Jvc:
      return Text::Jvc;
    case Family::JvcHeaderless:
      return Text::FamilyJvcRepeat;
    case Family::Sony:
      return Text::FamilySony;
    case Family::Kaseikyo:
      return Text::Kaseikyo;
    case Family::Rc5:
      return Text::Rc5;
    case Family::Rc6:
      return Text::FamilyRc6;
  }
  return Text::Nec;
}

Text fieldText(Field field) {
  constexpr Text texts[] = {Text::Address,      Text::Command, Text::Toggle,    Text::Extended,
                            Text::Manufacturer, Text::Device,  Text::SubDevice, Text::Function};
  return texts[static_cast<int>(field)];
}

// "13", "13 or 16", "13, 16 or 21".
std::string listOf(const std::vector<int>& values) {
  std::string text = values.empty() ? "" : std::to_string(values.back());
  if (values.size() < 2) return text;
  std::string head = std::to_string(values[0]);
  for (size_t index = 1; index + 1 < values.size(); ++index)
    head = say(Text::ListLast, {head, std::to_string(values[index])});
  return say(Text::ListOfTwo, {head, text});
}

std::string decodedText(const Decoded& code) {
  std::string text = say(formText(code.form));
  for (const FieldValue& field : code.fields)
    text += " " + say(fieldText(field.field)) + " " +
            (field.hexDigits == 0 ? std::to_string(field.value) : hex(field.value, field.hexDigits));
  if (code.repeatFrame) text += " " + say(Text::RepeatFrame);
  return text;
}

struct RefusalText {
  std::string operator()(const NoPulses&) const { return say(Text::NoPulses); }
  std::string operator()(const UnknownStart& start) const {
    if (start.space == 0) return say(Text::UnknownLonePulse, {whole(start.pulse)});
    return say(Text::UnknownStart, {whole(start.pulse), whole(start.space)});
  }
  std::string operator()(const WrongLength& wrong) const {
    return say(wrong.inBits ? Text::BitsLength : Text::PulsesLength,
               {std::to_string(wrong.found), say(familyText(wrong.family)), listOf(wrong.expected)});
  }
  std::string operator()(const TimingOff& off) const {
    const Text role = off.role == Role::Leader ? Text::Leader : off.role == Role::Bit ? Text::Bit : Text::HalfBit;
    const std::string tolerance =
        say(Text::Tolerance, {listOf(off.nominal), whole(off.share * 100), whole(kQuantumMicroseconds)});
    return say(Text::TimingOff, {say(off.pulse ? Text::Pulse : Text::Space), std::to_string(off.ordinal),
                                 whole(off.microseconds), say(familyText(off.family)), say(role), tolerance});
  }
  std::string operator()(const NoMidBitTransition& bad) const {
    return say(Text::NoMidBitTransition, {say(familyText(bad.family)), std::to_string(bad.bit)});
  }
  std::string operator()(const CheckFailed& failed) const {
    switch (failed.check) {
      case Check::SamsungCommandInverse:
        return say(Text::SamsungCommandInverse, {hex(failed.found, 2), hex(failed.due, 2)});
      case Check::KaseikyoManufacturerParity:
        return say(Text::KaseikyoManufacturerParity, {hex(failed.found, 1), hex(failed.due, 1)});
      case Check::KaseikyoCheckByte:
        return say(Text::KaseikyoCheckByte, {hex(failed.found, 2), hex(failed.due, 2)});
      case Check::Rc6StartBit:
        return say(Text::Rc6StartBit, {std::to_string(failed.found), std::to_string(failed.due)});
      case Check::Rc6Mode:
        return say(Text::Rc6Mode, {std::to_string(failed.found)});
    }
    return {};
  }
  std::string operator()(const Ambiguous& both) const {
    return say(Text::Ambiguous, {say(formText(both.first)), say(formText(both.second))});
  }
};

}  // namespace

std::string verdictText(const Verdict& verdict) {
  if (const auto* code = std::get_if<Decoded>(&verdict)) return decodedText(*code);
  return say(Text::NotRecognised, {std::visit(RefusalText{}, std::get<Refusal>(verdict))});
}

std::string verdictsText(const std::vector<Verdict>& verdicts) {
  std::string text;
  for (const Verdict& verdict : verdicts) text += (text.empty() ? "" : "; ") + verdictText(verdict);
  return text;
}

}  // namespace monitor::ir
