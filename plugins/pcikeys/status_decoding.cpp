// Decoding the status dword.
#include "status_decoding.h"

namespace kavrel {
namespace {

constexpr uint32_t kGpioStatusIndex = 0x6D;  // byte address 0x1B4
constexpr uint32_t kPcikeys1StatusIndex = 0x60;
constexpr uint32_t kKeyPressedBit = 1u << 18;
constexpr int32_t kLastCodeOfPcikeys3 = 0xC0;

int32_t bits(uint32_t raw, unsigned from) { return static_cast<int32_t>((raw >> from) & 0xFF); }

}  // namespace

uint32_t statusDwordIndex(StatusDecoding decoding) {
  return decoding == StatusDecoding::KeyInBits8To15 ? kPcikeys1StatusIndex : kGpioStatusIndex;
}

std::optional<int32_t> DecodeStatus(StatusDecoding decoding, uint32_t raw, bool firstPoll) {
  switch (decoding) {
    case StatusDecoding::KeyInBits8To15: {
      const int32_t code = bits(raw, 8);
      // Zero means no key in this layout only; the other two can return 0 as a code.
      if (code != 0) return code;
      return std::nullopt;
    }
    case StatusDecoding::FlagBit18CodeBits20To27:
      // The flag bit decides, not the code: raw 0x01540000 has bit 18 set and gives 0x15, while
      // 0x01500000 gives nothing.
      if (raw & kKeyPressedBit) return bits(raw, 20);
      return std::nullopt;
    case StatusDecoding::KeyBelowC0: {
      const int32_t code = bits(raw, 8);
      // Raw 0xC000 holds 0xC0, which is refused on the first poll and accepted on later ones.
      if (firstPoll ? code < kLastCodeOfPcikeys3 : code <= kLastCodeOfPcikeys3) return code;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

int32_t printedCode(StatusDecoding decoding, int32_t code) {
  // The two layouts with the code in bits 8 to 15 print only its upper four bits, so 0x35 prints
  // as 3.
  return decoding == StatusDecoding::FlagBit18CodeBits20To27 ? code : code >> 4;
}

}  // namespace kavrel
