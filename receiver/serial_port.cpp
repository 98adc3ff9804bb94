// Opening a serial port named by the Java application.
#include "serial_port.h"

#include "device_path.h"

namespace kavrel {

HANDLE openSerialPort(JNIEnv* env, jstring portName, PortPath form, DWORD flags) {
  if (portName == nullptr) return INVALID_HANDLE_VALUE;
  const char* name = env->GetStringUTFChars(portName, nullptr);
  if (name == nullptr) return INVALID_HANDLE_VALUE;
  char devicePath[kDevicePathSize];
  const char* path = name;
  if (form == PortPath::Device) path = formDevicePath(name, devicePath) ? devicePath : nullptr;
  HANDLE port = INVALID_HANDLE_VALUE;
  if (path != nullptr)
    port = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags, nullptr);
  env->ReleaseStringUTFChars(portName, name);
  return port;
}

void raiseProcessPriority() { SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS); }

}  // namespace kavrel
