// The device path of a serial port.
#include "device_path.h"

#include <cctype>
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

bool onlyDevicePathReaches(const char* portName) {
  if (portName == nullptr) return false;
  // Each test stops at a mismatch, so the terminating zero is never passed.
  for (const char* letter = "com"; *letter != '\0'; ++letter, ++portName)
    if (std::tolower(static_cast<unsigned char>(*portName)) != *letter) return false;
  size_t digits = 0;
  for (; *portName != '\0'; ++portName, ++digits)
    if (!std::isdigit(static_cast<unsigned char>(*portName))) return false;
  return digits >= 2;
}

}  // namespace kavrel
