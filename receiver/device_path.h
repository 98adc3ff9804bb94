// The device path of a serial port: "\\.\" followed by the port name, in 128 bytes.
#pragma once

#include <cstddef>

namespace kavrel {

inline constexpr size_t kDevicePathSize = 128;

// Forms the path of portName; false, with an empty path, for a null name or one longer than the
// 123 characters the path has room for.
bool formDevicePath(const char* portName, char (&path)[kDevicePathSize]);

}  // namespace kavrel
