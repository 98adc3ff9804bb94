// The device path of a serial port.
#include "device_path.h"

#include <cstring>

namespace kavrel {

bool formDevicePath(const char* portName, char (&path)[kDevicePathSize]) {
  static const char kPrefix[] = "\\\\.\\";
  std::memset(path, 0, sizeof path);
  if (portName == nullptr) return false;
  const size_t room = kDevicePathSize - sizeof kPrefix;  // the prefix's zero becomes the name's
  if (std::strlen(portName) > room) return false;
  std::memcpy(path, kPrefix, sizeof kPrefix - 1);
  std::memcpy(path + sizeof kPrefix - 1, portName, std::strlen(portName));
  return true;
}

}  // namespace kavrel
