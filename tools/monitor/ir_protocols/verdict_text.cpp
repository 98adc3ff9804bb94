// Verdicts as text, in the words of the monitor's catalogue.
#include "verdict_text.h"

#include <cmath>
#include <cstdio>

#include "catalogue.h"

namespace monitor::ir {
namespace {

std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*lx", digits, static_cast<unsigned long>(value));
  return text;
}

std::string whole(double value) { return std::to_string(std::lround(value)); }

Msg formText(Form form) {
  constexpr Msg texts[] = {Msg::Nec,         Msg::NecExtended, Msg::Nec32,    Msg::Samsung,  Msg::Jvc,
                            Msg::Sony12,      Msg::Sony15,      Msg::Sony20,   Msg::Kaseikyo, Msg::Rc5,
                            Msg::Rc5Extended, Msg::Rc6Mode0,    Msg::Rc6Mode6A};
  return texts[static_cast<int>(form)];
}

Msg familyText(Family family) {
  switch (family) {
    case Family::Nec:
      return Msg::Nec;
    case Family::NecRepeat:
      return Msg::FamilyNecRepeat;
    case Family::Samsung:
      return Msg::Samsung;
    case Family::Jvc:
      return Msg::Jvc;
    case Family::JvcHeaderless:
      return Msg::FamilyJvcRepeat;
    case Family::Sony:
      return Msg::FamilySony;
    case Family::Kaseikyo:
      return Msg::Kaseikyo;
    case Family::Rc5:
      return Msg::Rc5;
    case Family::Rc6:
      return Msg::FamilyRc6;
  }
  return Msg::Nec;
}

Msg fieldText(Field field) {
  constexpr Msg texts[] = {Msg::FieldAddress,      Msg::FieldCommand, Msg::FieldToggle,    Msg::FieldExtended,
                            Msg::FieldManufacturer, Msg::FieldDevice,  Msg::FieldSubDevice, Msg::FieldFunction};
  return texts[static_cast<int>(field)];
}

// "13", "13 or 16", "13, 16 or 21".
std::string listOf(const std::vector<int>& values) {
  std::string text = values.empty() ? "" : std::to_string(values.back());
  if (values.size() < 2) return text;
  std::string head = std::to_string(values[0]);
  for (size_t index = 1; index + 1 < values.size(); ++index)
    head = say(Msg::ListComma, {head, std::to_string(values[index])});
  return say(Msg::ListOr, {head, text});
}

std::string decodedText(const Decoded& code) {
  std::string text = say(formText(code.form));
  for (const FieldValue& field : code.fields)
    text += " " + say(fieldText(field.field)) + " " +
            (field.hexDigits == 0 ? std::to_string(field.value) : hex(field.value, field.hexDigits));
  if (code.repeatFrame) text += " " + say(Msg::RepeatFrame);
  return text;
}

struct RefusalText {
  std::string operator()(const NoPulses&) const { return say(Msg::NoPulses); }
  std::string operator()(const UnknownStart& start) const {
    if (start.space == 0) return say(Msg::UnknownLonePulse, {whole(start.pulse)});
    return say(Msg::UnknownStart, {whole(start.pulse), whole(start.space)});
  }
  std::string operator()(const WrongLength& wrong) const {
    return say(wrong.inBits ? Msg::BitsLength : Msg::PulsesLength,
               {std::to_string(wrong.found), say(familyText(wrong.family)), listOf(wrong.expected)});
  }
  std::string operator()(const TimingOff& off) const {
    const Msg role = off.role == Role::Leader ? Msg::Leader : off.role == Role::Bit ? Msg::Bit : Msg::HalfBit;
    const std::string tolerance =
        say(Msg::Tolerance, {listOf(off.nominal), whole(off.share * 100), whole(kQuantumMicroseconds)});
    return say(Msg::TimingOff, {say(off.pulse ? Msg::Pulse : Msg::Space), std::to_string(off.ordinal),
                                 whole(off.microseconds), say(familyText(off.family)), say(role), tolerance});
  }
  std::string operator()(const NoMidBitTransition& bad) const {
    return say(Msg::NoMidBitTransition, {say(familyText(bad.family)), std::to_string(bad.bit)});
  }
  std::string operator()(const CheckFailed& failed) const {
    switch (failed.check) {
      case Check::SamsungCommandInverse:
        return say(Msg::SamsungCommandInverse, {hex(failed.found, 2), hex(failed.due, 2)});
      case Check::KaseikyoManufacturerParity:
        return say(Msg::KaseikyoManufacturerParity, {hex(failed.found, 1), hex(failed.due, 1)});
      case Check::KaseikyoCheckByte:
        return say(Msg::KaseikyoCheckByte, {hex(failed.found, 2), hex(failed.due, 2)});
      case Check::Rc6StartBit:
        return say(Msg::Rc6StartBit, {std::to_string(failed.found), std::to_string(failed.due)});
      case Check::Rc6Mode:
        return say(Msg::Rc6Mode, {std::to_string(failed.found)});
    }
    return {};
  }
  std::string operator()(const Ambiguous& both) const {
    return say(Msg::Ambiguous, {say(formText(both.first)), say(formText(both.second))});
  }
};

}  // namespace

std::string verdictText(const Verdict& verdict) {
  if (const auto* code = std::get_if<Decoded>(&verdict)) return decodedText(*code);
  return say(Msg::NotRecognised, {std::visit(RefusalText{}, std::get<Refusal>(verdict))});
}

std::string verdictsText(const std::vector<Verdict>& verdicts) {
  std::string text;
  for (const Verdict& verdict : verdicts) text += (text.empty() ? "" : "; ") + verdictText(verdict);
  return text;
}

}  // namespace monitor::ir
