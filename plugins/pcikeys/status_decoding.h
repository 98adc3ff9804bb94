// The tuner card's status dword and what it says about the remote: the one thing in which the
// pcikeys1, pcikeys2 and pcikeys3 builds differ.
#pragma once

#include <cstdint>
#include <optional>

namespace kavrel {

enum class StatusDecoding {
  KeyInBits8To15,          // pcikeys1: dword 0x60, a code whenever bits 8 to 15 are not 0
  FlagBit18CodeBits20To27, // pcikeys2: dword 0x6D, a code in bits 20 to 27 when bit 18 is set
  KeyBelowC0,              // pcikeys3: dword 0x6D, bits 8 to 15 up to 0xC0 (below it on the first poll)
};

// The index of the dword that each poll reads; the register's byte address is four times it.
uint32_t statusDwordIndex(StatusDecoding decoding);

// The key code in raw, or nothing when raw holds none. firstPoll: the first status read of a
// start that yielded a value.
std::optional<int32_t> DecodeStatus(StatusDecoding decoding, uint32_t raw, bool firstPoll);

// What is printed for a delivered code when no callback is registered.
int32_t printedCode(StatusDecoding decoding, int32_t code);

}  // namespace kavrel
