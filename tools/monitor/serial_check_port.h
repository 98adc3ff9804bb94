// The line check's port on a real serial port: overlapped waits for the CTS, DSR and DCD events,
// DTR and RTS switched as the plug-ins switch them, and the port's settings put back as they were
// found when it closes.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "check_port.h"
#include "overlapped_record.h"
#include "unique_handle.h"

namespace monitor {

class SerialCheckPort : public CheckPort {
 public:
  // Waits end early, as Stopped, once stop is set (by Ctrl+C).
  SerialCheckPort(std::string name, const std::atomic<bool>& stop);
  ~SerialCheckPort() override;
  SerialCheckPort(const SerialCheckPort&) = delete;
  SerialCheckPort& operator=(const SerialCheckPort&) = delete;

  uint32_t open() override;
  bool readLines(LineSet& on, uint32_t& error) override;
  uint32_t setDtr(bool on) override;
  uint32_t setRts(bool on) override;
  Wait waitForChange(uint32_t timeoutMs) override;
  int64_t nowMs() override;

 private:
  uint32_t changeControl(bool dtr, bool on);

  std::string name_;
  const std::atomic<bool>& stop_;
  HANDLE port() const { return port_->get(); }

  std::unique_ptr<kavrel::UniqueHandle> port_;  // once opened
  std::unique_ptr<kavrel::OverlappedRecord> events_;
  OVERLAPPED* overlapped_ = nullptr;
  DWORD eventMask_ = 0;  // filled in by a pending wait
  DCB found_{};
  bool foundKnown_ = false;
  LARGE_INTEGER frequency_{};
};

}  // namespace monitor
