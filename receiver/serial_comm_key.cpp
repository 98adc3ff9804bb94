// Reading the serial ports that Windows lists in the registry.
#include "serial_comm_key.h"

#include <cstring>

namespace kavrel {

SerialCommKey::SerialCommKey() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS)
    key_ = key;
}

SerialCommKey::Value SerialCommKey::read(DWORD index, char* name, DWORD nameSize, char* data, DWORD dataSize) const {
  std::memset(name, 0, nameSize);
  std::memset(data, 0, dataSize);
  DWORD nameLength = nameSize;
  DWORD dataLength = dataSize;
  const LONG result = RegEnumValueA(key_, index, name, &nameLength, nullptr, nullptr, reinterpret_cast<BYTE*>(data),
                                    &dataLength);
  if (result == ERROR_MORE_DATA) return Value::Unfit;
  // Any other failure ends the walk rather than retrying one index for ever.
  if (result != ERROR_SUCCESS) return Value::End;
  if (data[dataSize - 1] != '\0') {
    std::memset(data, 0, dataSize);
    return Value::Unfit;
  }
  return Value::Read;
}

void SerialCommKey::close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

}  // namespace kavrel
