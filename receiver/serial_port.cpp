// Opening a serial port named by the Java application.
#include "serial_port.h"

#include "device_path.h"
#include "utf_chars.h"

namespace kavrel {

HANDLE openSerialPort(JNIEnv* env, jstring portName, PortPath form, DWORD flags) {
  UtfChars name(env, portName);
  HANDLE port = openSerialPort(name.get(), form, flags);
  name.release();
  return port;
}

HANDLE openSerialPort(const char* portName, PortPath form, DWORD flags) {
  if (portName == nullptr) return INVALID_HANDLE_VALUE;
  char devicePath[kDevicePathSize];
  const char* path = portName;
  if (form == PortPath::Device || onlyDevicePathReaches(portName))
    path = formDevicePath(portName, devicePath) ? devicePath : nullptr;
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags, nullptr);
}

void raiseProcessPriority() { SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS); }

}  // namespace kavrel
