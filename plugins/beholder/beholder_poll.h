// The Beholder library's answers as the receive loop sees them.
#pragma once

#include <cstdint>

#include "key_array_poll.h"

namespace kavrel {

inline constexpr int32_t kNoBeholderKey = KeyArrayPoll::kNoKey;

// 255 and above mean no key, like -1.
int32_t beholderKeyCode(int32_t libraryCode);

using BeholderPoll = KeyArrayPoll;

}  // namespace kavrel
