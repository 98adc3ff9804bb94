// The line check's port on a real serial port.
#include "serial_check_port.h"

#include <utility>

#include "serial_port.h"

namespace monitor {

SerialCheckPort::SerialCheckPort(std::string name, const std::atomic<bool>& stop)
    : name_(std::move(name)), stop_(stop) {
  QueryPerformanceFrequency(&frequency_);
}

SerialCheckPort::~SerialCheckPort() {
  events_.reset();  // a pending wait is cancelled and awaited before the settings change
  if (port_ && *port_ && foundKnown_) SetCommState(port(), &found_);
}

uint32_t SerialCheckPort::open() {
  // A name too long for the device path fails without reaching CreateFileA.
  SetLastError(ERROR_INVALID_NAME);
  // The device path reaches COM10 and above too, and every port the plug-ins' bare names reach.
  port_ = std::make_unique<kavrel::UniqueHandle>(
      kavrel::openSerialPort(name_.c_str(), kavrel::PortPath::Device, FILE_FLAG_OVERLAPPED));
  if (!*port_) return GetLastError();
  found_.DCBlength = sizeof found_;
  foundKnown_ = GetCommState(port(), &found_) != FALSE;
  SetCommMask(port(), EV_CTS | EV_DSR | EV_RLSD);
  events_ = std::make_unique<kavrel::OverlappedRecord>(port());
  return 0;
}

bool SerialCheckPort::readLines(LineSet& on, uint32_t& error) {
  DWORD status = 0;
  if (!GetCommModemStatus(port(), &status)) {
    error = GetLastError();
    return false;
  }
  on = static_cast<LineSet>(((status & MS_CTS_ON) ? kCts : 0) | ((status & MS_DSR_ON) ? kDsr : 0) |
                            ((status & MS_RLSD_ON) ? kDcd : 0));
  return true;
}

// Through the port's settings, as the plug-ins drive the lines, so that a handshake mode the port
// was left in cannot override the switch.
uint32_t SerialCheckPort::changeControl(bool dtr, bool on) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(port(), &dcb)) return GetLastError();
  if (dtr)
    dcb.fDtrControl = on ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
  else
    dcb.fRtsControl = on ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  return SetCommState(port(), &dcb) ? 0 : GetLastError();
}

uint32_t SerialCheckPort::setDtr(bool on) { return changeControl(true, on); }
uint32_t SerialCheckPort::setRts(bool on) { return changeControl(false, on); }

CheckPort::Wait SerialCheckPort::waitForChange(uint32_t timeoutMs) {
  if (stop_) return Wait{Wait::Stopped};
  if (!events_->usable()) {
    Sleep(timeoutMs);
    return stop_ ? Wait{Wait::Stopped} : Wait{Wait::Failed, 0, ERROR_INVALID_HANDLE};
  }
  if (!events_->pending) {
    overlapped_ = events_->prepare();
    eventMask_ = 0;
    if (WaitCommEvent(port(), &eventMask_, overlapped_)) {
      events_->wait(0);  // the event was set all the same: clear it for the next wait
      return Wait{Wait::Changed, linesOfEventMask(eventMask_)};
    }
    const DWORD error = GetLastError();
    if (error != ERROR_IO_PENDING) {
      Sleep(timeoutMs);
      return stop_ ? Wait{Wait::Stopped} : Wait{Wait::Failed, 0, error};
    }
    events_->pending = true;
  }
  const DWORD outcome = events_->wait(timeoutMs);
  if (outcome == WAIT_OBJECT_0) {
    events_->pending = false;
    DWORD ignored = 0;
    if (!GetOverlappedResult(port(), overlapped_, &ignored, FALSE)) {
      const DWORD error = GetLastError();
      Sleep(timeoutMs);  // a driver that fails every wait at once must not make the check spin
      return stop_ ? Wait{Wait::Stopped} : Wait{Wait::Failed, 0, error};
    }
  }
  if (stop_) return Wait{Wait::Stopped};
  if (outcome == WAIT_OBJECT_0) return Wait{Wait::Changed, linesOfEventMask(eventMask_)};
  if (outcome == WAIT_TIMEOUT) return Wait{Wait::Quiet};
  return Wait{Wait::Failed, 0, GetLastError()};
}

int64_t SerialCheckPort::nowMs() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return frequency_.QuadPart ? now.QuadPart * 1000 / frequency_.QuadPart : static_cast<int64_t>(GetTickCount());
}

}  // namespace monitor
