// Sets the serial ports that Wine's registry lists under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM for
// one test, and puts back what was there before when it goes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace wine_tests {

class SerialCommValues {
 public:
  struct Value {
    std::string name;  // the kernel device name, such as \Device\Serial0
    std::string port;  // the port name, such as COM1
  };

  // The key holds exactly these values while the object lives (Wine enumerates them by name).
  explicit SerialCommValues(const std::vector<Value>& values);
  ~SerialCommValues();
  SerialCommValues(const SerialCommValues&) = delete;
  SerialCommValues& operator=(const SerialCommValues&) = delete;

  // Deletes the key itself, so it cannot be opened; it comes back with the old values later.
  void removeKey();

 private:
  struct Saved {
    std::string name;
    DWORD type;
    std::vector<BYTE> data;
  };
  std::vector<Saved> saved_;
};

}  // namespace wine_tests
