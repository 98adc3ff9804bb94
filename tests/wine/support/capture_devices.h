// The machine around cardpult as a test sets it up: stand-in capture devices registered in the
// video-input category, the SAA713x device-access server, the Conexant driver's registry names
// and driver files in the system's drivers folder. Each is removed again when it goes out of scope.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "capture_cards_control.h"
#include "test_folders.h"

namespace wine_tests {

// The stand-in DLL's script and record, reset to defaults; the DLL stays loaded for the process.
capturecards::Control& captureCards();

class CaptureDevices {
 public:
  CaptureDevices() = default;
  ~CaptureDevices();
  CaptureDevices(const CaptureDevices&) = delete;
  CaptureDevices& operator=(const CaptureDevices&) = delete;

  // A device of that card at the next position.
  void add(int card, const char* friendlyName);
  void add(int card, const wchar_t* friendlyName);
  // A device whose friendly name cannot be read.
  void addUnnamed(int card) { add(card, static_cast<const char*>(nullptr)); }
  // The device at position is unplugged.
  void remove(int position);
  // The SAA713x device-access server is installed.
  void installAccessServer();
  int count() const { return static_cast<int>(clsids_.size()); }

 private:
  std::vector<std::string> clsids_;
  bool accessServer_ = false;
};

// HKLM\SOFTWARE\Conexant\ivac15\1.00.000 with the values given (null: value absent).
class ConexantNames {
 public:
  ConexantNames(const char* pciName, const char* usbName);
  ~ConexantNames();
  ConexantNames(const ConexantNames&) = delete;
  ConexantNames& operator=(const ConexantNames&) = delete;
};

// A file of the stand-ins' folder ("lifeview_driver.sys", "other_driver.sys" or any other)
// copied into C:\windows\system32\drivers under name.
class DriverFile {
 public:
  DriverFile(const char* standin, const char* name);

 private:
  PlacedFile file_;
};

std::string guidText(const GUID& id);

}  // namespace wine_tests
