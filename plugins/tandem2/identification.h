// The identification exchange of a Tandem2 receiver as the plug-in makes it: it sends the request,
// and the receiver replies with bytes of which one is the answer byte. The stand-in receivers of
// the tests state the exchange apart, so a change here alone fails the discovery tests.
#pragma once

#include <cstdint>

namespace kavrel {

inline constexpr uint8_t kTandem2IdentifyRequest[] = {0x00, 0x49};  // a zero byte, then 'I'
inline constexpr uint8_t kTandem2IdentifyAnswer = 0x54;             // 'T'

}  // namespace kavrel
