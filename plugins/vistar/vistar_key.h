// cardpult's key byte as vistar's loop sees it.
#pragma once

#include <cstdint>

namespace kavrel {

// GetCode is handed this and leaves it when no key is pressed.
inline constexpr uint8_t kNoCardKey = 255;

// The key code of a key byte, or KeyArrayPoll::kNoKey.
int32_t vistarKeyCode(uint8_t keyByte);

}  // namespace kavrel
