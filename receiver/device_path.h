// The device path of a serial port: "\\.\" followed by the port name, in 128 bytes.
#pragma once

#include <cstddef>

namespace kavrel {

inline constexpr size_t kDevicePathSize = 128;

// Forms the path of portName; false, with an empty path, for a null name or one longer than the
// 123 characters the path has room for.
bool formDevicePath(const char* portName, char (&path)[kDevicePathSize]);

// True for the names Windows reaches only through the device path: "COM" in any letter case
// followed by two digits or more, as COM10 and above are named. The bare DOS device names (COM1
// to COM9) and anything else are false, as is null.
bool onlyDevicePathReaches(const char* portName);

}  // namespace kavrel
