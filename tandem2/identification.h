// The identification exchange of a Tandem2 receiver, shared by the plug-in and anyone who builds
// the receiver: the plug-in sends a zero byte and the command byte; the receiver replies with bytes
// of which one is the answer byte.
#pragma once

#include <cstdint>

namespace kavrel {

inline constexpr uint8_t kTandem2IdentifyCommand = 0x49;  // 'I'
inline constexpr uint8_t kTandem2IdentifyAnswer = 0x54;   // 'T'

}  // namespace kavrel
