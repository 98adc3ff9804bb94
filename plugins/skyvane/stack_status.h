// What skyvane makes of the Bluetooth stack's answers and of the bytes a remote sends: pure, so
// it is tested natively.
#pragma once

#include <cstdint>

namespace skyvane {

// BT_RegisterCallback's answer when the stack accepted the callback.
inline constexpr int kRegistered = 1;
// The connection callback's statuses that skyvane acts on.
inline constexpr uint8_t kIncomingConnect = 1;
inline constexpr uint8_t kIncomingDisconnect = 3;

// The diagnostic line written for a registration status, or null for a status without one.
const char* registrationLine(int status);

// A key byte as the application receives it: signed, so 0x80 to 0xFF arrive as -128 to -1.
inline int32_t keyCode(uint8_t byte) { return static_cast<int8_t>(byte); }

}  // namespace skyvane
