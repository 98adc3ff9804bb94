// The serial ports that Windows lists under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM: each value's name
// is the port's kernel device name (such as \Device\VCP0), its data the port name (such as COM3).
#pragma once

#include <windows.h>

namespace kavrel {

class SerialCommKey {
 public:
  enum class Value {
    Read,   // name and data are in their buffers, each with its terminating zero
    Unfit,  // the name or the data does not fit its buffer; the value is passed over
    End,    // no more values
  };

  // Opens the key for querying its values only: a standard user is refused anything more there.
  SerialCommKey();
  SerialCommKey(const SerialCommKey&) = delete;
  SerialCommKey& operator=(const SerialCommKey&) = delete;
  ~SerialCommKey() { close(); }

  bool opened() const { return key_ != nullptr; }
  // Reads the value at index into name (nameSize bytes) and data (dataSize bytes), zeroing both
  // first. Data that fills its buffer without a terminating zero does not fit.
  Value read(DWORD index, char* name, DWORD nameSize, char* data, DWORD dataSize) const;
  void close();

 private:
  HKEY key_ = nullptr;
};

}  // namespace kavrel
