// Fields of RC5 and RC6, read from their half-bits. Both send most significant bit first.
#include <cstdlib>

#include "protocol_fields.h"

namespace monitor::ir {
namespace {

// Pairs half-bits into bits: a 1 is (first, !first) in the protocol's sense. Returns the 1-based
// number of the first bit without a change in its middle, or 0.
int pairUp(const std::vector<bool>& halves, size_t from, bool oneStartsWith, std::vector<int>& bits) {
  for (size_t index = from; index + 1 < halves.size(); index += 2) {
    if (halves[index] == halves[index + 1]) return static_cast<int>(bits.size()) + 1;
    bits.push_back(halves[index] == oneStartsWith ? 1 : 0);
  }
  return 0;
}

uint32_t field(const std::vector<int>& bits, size_t first, size_t count) {
  uint32_t value = 0;
  for (size_t index = first; index < first + count; ++index) value = value << 1 | static_cast<uint32_t>(bits[index]);
  return value;
}

Attempt refused(Refusal why, int reached) { return {Verdict{std::move(why)}, reached}; }

}  // namespace

// RC5: start bit, field bit, toggle, 5 address and 6 command bits. A 1 is space then pulse, so the
// start bit's space is never seen, nor the last bit's space when that bit is a 0. The field bit, a
// 1 in plain RC5, is the inverse of a seventh command bit in extended RC5.
Attempt nameRc5(std::vector<bool> halves, int frameLength) {
  halves.insert(halves.begin(), false);
  if (halves.size() % 2 != 0) halves.push_back(false);
  std::vector<int> bits;
  if (const int bad = pairUp(halves, 0, false, bits)) return refused(NoMidBitTransition{Family::Rc5, bad}, frameLength);
  if (bits.size() != kRc5Bits) {
    const int found = static_cast<int>(bits.size());
    return {Verdict{Refusal{WrongLength{Family::Rc5, true, found, {kRc5Bits}}}}, frameLength,
            std::abs(found - kRc5Bits)};
  }
  const FieldValue address{Field::Address, field(bits, 3, 5), 2}, toggle{Field::Toggle, field(bits, 2, 1), 0};
  const uint32_t command = field(bits, 8, 6);
  if (bits[1] == 1) return {Verdict{Decoded{Form::Rc5, {address, {Field::Command, command, 2}, toggle}}}};
  return {Verdict{Decoded{Form::Rc5Extended, {address, {Field::Command, command | 0x40, 2}, toggle}}}};
}

// RC6: start bit (always 1), 3 mode bits, the trailer bit of double length (the toggle), then the
// data: 16 bits (address, command) in mode 0; in mode 6A, of its lengths, 32 bits (a 16-bit
// customer code, shown as the address, and a 16-bit command). A 1 is pulse then space, so the
// last bit's space is never seen when that bit is a 1.
Attempt nameRc6(std::vector<bool> halves, int frameLength) {
  if (halves.size() % 2 != 0) halves.push_back(false);
  constexpr size_t kTrailer = 8, kData = 12;  // half-bit positions
  std::vector<int> head;
  if (halves.size() < kData) {
    return {Verdict{Refusal{WrongLength{Family::Rc6, true, 0, {kRc6Mode0DataBits, kRc6Mode6ADataBits}}}}, frameLength,
            kRc6Mode0DataBits};
  }
  const std::vector<bool> beforeTrailer(halves.begin(), halves.begin() + kTrailer);
  if (const int bad = pairUp(beforeTrailer, 0, true, head))
    return refused(NoMidBitTransition{Family::Rc6, bad}, frameLength);
  if (head[0] != 1) return refused(CheckFailed{Check::Rc6StartBit, 0, 1}, frameLength + 1);
  if (halves[kTrailer] != halves[kTrailer + 1] || halves[kTrailer + 2] != halves[kTrailer + 3] ||
      halves[kTrailer] == halves[kTrailer + 2])
    return refused(NoMidBitTransition{Family::Rc6, 5}, frameLength);
  std::vector<int> data;
  if (const int bad = pairUp(halves, kData, true, data))
    return refused(NoMidBitTransition{Family::Rc6, 5 + bad}, frameLength);

  const uint32_t mode = field(head, 1, 3);
  const FieldValue toggle{Field::Toggle, halves[kTrailer] ? 1u : 0u, 0};
  if (mode != 0 && mode != 6) return refused(CheckFailed{Check::Rc6Mode, mode, 0}, frameLength + 1);
  const int due = mode == 0 ? kRc6Mode0DataBits : kRc6Mode6ADataBits;
  const int found = static_cast<int>(data.size());
  if (found != due)
    return {Verdict{Refusal{WrongLength{Family::Rc6, true, found, {due}}}}, frameLength, std::abs(found - due)};
  if (mode == 0)
    return {Verdict{Decoded{Form::Rc6Mode0,
                            {{Field::Address, field(data, 0, 8), 2}, {Field::Command, field(data, 8, 8), 2}, toggle}}}};
  return {Verdict{Decoded{
      Form::Rc6Mode6A, {{Field::Address, field(data, 0, 16), 4}, {Field::Command, field(data, 16, 16), 4}, toggle}}}};
}

}  // namespace monitor::ir
