// What the utility's copy of ziro makes of the utility's calls: pure, so it is tested natively.
#pragma once

#include <cstdint>

namespace ziro {

// The keys ziro asks the utility for: bits 0 and 2 to 20.
inline constexpr uint32_t kWantedKeys = 0x1FFFFD;

inline constexpr char kHookWindowName[] = "KavrelZiroHookWindow";

// HandleKey's decision: forward the key when the key state's low word is non-zero, with the key
// code's low word as the message's wParam.
struct KeyForward {
  bool forward;
  uint32_t wParam;
};

inline KeyForward keyForward(uint32_t keyCode, uint32_t keyState) {
  return {(keyState & 0xFFFF) != 0, keyCode & 0xFFFF};
}

}  // namespace ziro
