// The registry's list of serial ports, set for one test.
#include "serial_comm_values.h"

#include <cstdio>
#include <cstdlib>

namespace wine_tests {
namespace {

// Swaps the values under one registry key for a test's own and restores the old ones on
// destruction. The constructor copies each value's name, type and raw data into saved_, empties
// the key and writes the given ports; the destructor empties it again and writes the copies back.
// Both open the key through openKey, which creates it when absent, so restoring also works after
// removeKey. A failed open, delete or write aborts the process.
const char kKey[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

[[noreturn]] void fail(const char* what, LONG result) {
  std::fprintf(stderr, "SERIALCOMM: %s failed (%ld)\n", what, result);
  std::abort();
}

// HARDWARE is volatile, so the key is made volatile when it has to be made.
HKEY openKey() {
  HKEY key = nullptr;
  const LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                      &key, nullptr);
  if (result != ERROR_SUCCESS) fail("RegCreateKeyExA", result);
  return key;
}

void deleteAllValues(HKEY key) {
  char name[256];
  DWORD length = sizeof name;
  // Deleting a value shifts the rest down, so index 0 is asked for until the enumeration fails; a
  // rising index would skip values.
  while (RegEnumValueA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
    const LONG result = RegDeleteValueA(key, name);
    if (result != ERROR_SUCCESS) fail("RegDeleteValueA", result);
    // RegEnumValueA overwrote length with the length of the name, so the full buffer size is set
    // again for the next one.
    length = sizeof name;
  }
}

void setValue(HKEY key, const std::string& name, DWORD type, const BYTE* data, DWORD size) {
  const LONG result = RegSetValueExA(key, name.c_str(), 0, type, data, size);
  if (result != ERROR_SUCCESS) fail("RegSetValueExA", result);
}

}  // namespace

SerialCommValues::SerialCommValues(const std::vector<Value>& values) {
  HKEY key = openKey();
  char name[256];
  BYTE data[1024];
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = sizeof name;
    DWORD dataLength = sizeof data;
    DWORD type = 0;
    if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS) break;
    saved_.push_back({name, type, std::vector<BYTE>(data, data + dataLength)});
  }
  deleteAllValues(key);
  // The size of a REG_SZ value counts the terminating null: COM1 is written as 5 bytes.
  for (const Value& v : values)
    setValue(key, v.name, REG_SZ, reinterpret_cast<const BYTE*>(v.port.c_str()), static_cast<DWORD>(v.port.size() + 1));
  RegCloseKey(key);
}

SerialCommValues::~SerialCommValues() {
  HKEY key = openKey();
  deleteAllValues(key);
  for (const Saved& s : saved_) setValue(key, s.name, s.type, s.data.data(), static_cast<DWORD>(s.data.size()));
  RegCloseKey(key);
}

void SerialCommValues::removeKey() {
  const LONG result = RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
  if (result != ERROR_SUCCESS) fail("RegDeleteKeyA", result);
}

}  // namespace wine_tests
