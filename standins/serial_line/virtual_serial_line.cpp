// The virtual serial line: stand-ins for the port, wait and counter calls of one plug-in DLL.
#include "virtual_serial_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace serialline {
namespace {

// Port i answers to handle kFirstPort + i * kPortStride; nothing else uses such values.
const uintptr_t kFirstPort = 0x5E41;
const uintptr_t kPortStride = 0x100;
const ULONG_PTR kStatusCancelled = 0xC0000120;
VirtualSerialLine* active = nullptr;

decltype(&WaitForSingleObject) realWaitForSingleObject;
decltype(&CloseHandle) realCloseHandle;

// The index of the port a handle stands for; SIZE_MAX for any other handle.
size_t portIndex(HANDLE handle) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  if (value < kFirstPort || (value - kFirstPort) % kPortStride != 0) return SIZE_MAX;
  return (value - kFirstPort) / kPortStride;
}

bool lineOn(VirtualSerialLine::Wire wire, const DCB& state) {
  switch (wire) {
    case VirtualSerialLine::Wire::On:
      return true;
    case VirtualSerialLine::Wire::FollowsDtr:
      return state.fDtrControl == DTR_CONTROL_ENABLE;
    case VirtualSerialLine::Wire::FollowsRts:
      return state.fRtsControl == RTS_CONTROL_ENABLE;
    case VirtualSerialLine::Wire::Off:
      break;
  }
  return false;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "virtual serial line: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

DCB initialState() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  dcb.BaudRate = CBR_9600;
  dcb.fBinary = TRUE;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  dcb.fOutxCtsFlow = TRUE;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  return dcb;
}

}  // namespace

struct Stubs {
  static VirtualSerialLine& line() { return *active; }

  static BOOL WINAPI queryPerformanceCounter(LARGE_INTEGER* now) {
    now->QuadPart = line().now_.load();
    return TRUE;
  }
  static BOOL WINAPI queryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = VirtualSerialLine::kTicksPerSecond;
    return TRUE;
  }

  static HANDLE WINAPI createFileA(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD flags, HANDLE) {
    VirtualSerialLine& l = line();
    std::lock_guard<CriticalSection> lock(l.mutex_);
    l.record_.opened.push_back(path ? path : "(null)");
    l.record_.openFlags = flags;
    for (size_t i = 0; path && i < l.ports_.size(); ++i) {
      VirtualSerialLine::Port& port = l.ports_[i];
      if (port.path != path) continue;
      if (port.open) fail("the port was opened twice");
      port.open = true;
      port.state = l.record_.stateBefore;
      ++l.record_.portsOpen;
      l.record_.portClosed = false;
      return reinterpret_cast<HANDLE>(kFirstPort + i * kPortStride);
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }

  static VirtualSerialLine::Port& openPort(HANDLE handle, const char* call) {
    std::lock_guard<CriticalSection> lock(line().mutex_);
    VirtualSerialLine::Port* port = line().port(handle);
    if (port == nullptr) fail((std::string(call) + " on a handle that is not an open port").c_str());
    return *port;
  }

  static BOOL WINAPI getCommState(HANDLE handle, DCB* dcb) {
    std::lock_guard<CriticalSection> lock(line().mutex_);
    *dcb = openPort(handle, "GetCommState").state;
    return TRUE;
  }
  static BOOL WINAPI setCommState(HANDLE handle, DCB* dcb) {
    std::lock_guard<CriticalSection> lock(line().mutex_);
    openPort(handle, "SetCommState").state = *dcb;
    line().record_.stateWritten = true;
    line().record_.stateAfter = *dcb;
    line().record_.statesWritten.push_back(*dcb);
    return TRUE;
  }
  static BOOL WINAPI getCommModemStatus(HANDLE handle, DWORD* status) {
    VirtualSerialLine& l = line();
    std::lock_guard<CriticalSection> lock(l.mutex_);
    const VirtualSerialLine::Port& port = openPort(handle, "GetCommModemStatus");
    *status = VirtualSerialLine::modemStatus(port);
    l.record_.statusReads.push_back({port.path, l.now_.load(), *status});
    return TRUE;
  }
  static void WINAPI sleep(DWORD milliseconds) {
    VirtualSerialLine& l = line();
    std::lock_guard<CriticalSection> lock(l.mutex_);
    l.record_.sleeps.push_back(milliseconds);
    advance(l, l.now_.load() + VirtualSerialLine::ms(milliseconds));
  }
  static BOOL WINAPI setCommMask(HANDLE port, DWORD mask) {
    openPort(port, "SetCommMask");
    std::lock_guard<CriticalSection> lock(line().mutex_);
    line().record_.eventMask = mask;
    return TRUE;
  }

  static BOOL WINAPI waitCommEvent(HANDLE port, DWORD* events, OVERLAPPED* overlapped) {
    VirtualSerialLine& l = line();
    openPort(port, "WaitCommEvent");
    if (overlapped == nullptr) fail("WaitCommEvent without an overlapped record on an overlapped port");
    std::lock_guard<CriticalSection> lock(l.mutex_);
    ++l.record_.waitsStarted;
    l.waitEvent_ = overlapped->hEvent;
    if (l.pending_) {
      ++l.record_.waitsStartedWhilePending;
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (l.failWaits_) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    l.pending_ = true;
    l.cancelled_ = false;
    l.pendingOverlapped_ = overlapped;
    l.pendingEvents_ = events;
    l.waitEvent_ = overlapped->hEvent;
    overlapped->Internal = STATUS_PENDING;
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }

  // Moves the clock to t, never backwards.
  static void advance(VirtualSerialLine& l, int64_t t) {
    if (t > l.now_.load()) l.now_.store(t);
  }

  static DWORD WINAPI waitForSingleObject(HANDLE handle, DWORD timeoutMs) {
    VirtualSerialLine& l = line();
    {
      std::lock_guard<CriticalSection> lock(l.mutex_);
      if (handle == nullptr || handle != l.waitEvent_) return realWaitForSingleObject(handle, timeoutMs);
      if (timeoutMs == INFINITE) fail("an endless wait on the line's event");
      ++l.record_.eventWaits;
    }
    const int64_t deadline = l.now_.load() + VirtualSerialLine::ms(timeoutMs);
    for (;;) {
      std::unique_lock<CriticalSection> lock(l.mutex_);
      const bool edgeDue = l.pending_ && !l.edges_.empty() && l.edges_.front() <= deadline;
      const bool actionDue = !l.actions_.empty() && l.actions_.front().t <= deadline;
      if (actionDue && (!edgeDue || l.actions_.front().t <= l.edges_.front())) {
        VirtualSerialLine::Action action = std::move(l.actions_.front());
        l.actions_.erase(l.actions_.begin());
        advance(l, action.t);
        lock.unlock();
        action.run();
        continue;
      }
      if (edgeDue) {
        advance(l, l.edges_.front());
        l.edges_.erase(l.edges_.begin());
        *l.pendingEvents_ = l.record_.eventMask;
        l.pendingOverlapped_->Internal = 0;
        l.pending_ = false;
        return WAIT_OBJECT_0;
      }
      advance(l, deadline);
      if (l.actions_.empty() && l.edges_.empty() && l.now_.load() > l.horizon())
        fail("the loop is still running a virtual minute after its script ended");
      return WAIT_TIMEOUT;
    }
  }

  static BOOL WINAPI cancelIo(HANDLE port) {
    openPort(port, "CancelIo");
    VirtualSerialLine& l = line();
    std::lock_guard<CriticalSection> lock(l.mutex_);
    ++l.record_.cancels;
    if (l.pending_) {
      l.pending_ = false;
      l.cancelled_ = true;
      l.pendingOverlapped_->Internal = kStatusCancelled;
    }
    return TRUE;
  }

  static BOOL WINAPI getOverlappedResult(HANDLE port, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) {
    openPort(port, "GetOverlappedResult");
    VirtualSerialLine& l = line();
    std::lock_guard<CriticalSection> lock(l.mutex_);
    if (l.pending_ && overlapped == l.pendingOverlapped_) {
      if (wait) fail("GetOverlappedResult waits for a wait that nothing will complete");
      SetLastError(ERROR_IO_INCOMPLETE);
      return FALSE;
    }
    *transferred = 0;
    if (l.cancelled_ && overlapped == l.pendingOverlapped_) {
      SetLastError(ERROR_OPERATION_ABORTED);
      return FALSE;
    }
    return TRUE;
  }

  static BOOL WINAPI closeHandle(HANDLE handle) {
    VirtualSerialLine& l = line();
    std::lock_guard<CriticalSection> lock(l.mutex_);
    const size_t index = portIndex(handle);
    if (index >= l.ports_.size()) return realCloseHandle(handle);
    VirtualSerialLine::Port& port = l.ports_[index];
    if (!port.open) fail("the port was closed when it was not open");
    port.open = false;
    --l.record_.portsOpen;
    l.record_.portClosed = true;
    l.record_.closedWithWaitPending = l.pending_;
    return TRUE;
  }
};

VirtualSerialLine::Port* VirtualSerialLine::port(HANDLE handle) {
  const size_t index = portIndex(handle);
  if (index >= ports_.size() || !ports_[index].open) return nullptr;
  return &ports_[index];
}

DWORD VirtualSerialLine::modemStatus(const Port& port) {
  DWORD status = 0;
  if (lineOn(port.wiring.cts, port.state)) status |= MS_CTS_ON;
  if (lineOn(port.wiring.dsr, port.state)) status |= MS_DSR_ON;
  if (lineOn(port.wiring.dcd, port.state)) status |= MS_RLSD_ON;
  return status;
}

int64_t VirtualSerialLine::horizon() const { return lastScheduled_ + ms(60'000); }

VirtualSerialLine::VirtualSerialLine(HMODULE plugin, int64_t start) : now_(start), lastScheduled_(start) {
  if (active) fail("two virtual serial lines at once");
  active = this;
  record_.stateBefore = initialState();
  realWaitForSingleObject = &WaitForSingleObject;
  realCloseHandle = &CloseHandle;
  patch_.replace(plugin, "QueryPerformanceCounter", reinterpret_cast<void*>(&Stubs::queryPerformanceCounter));
  patch_.replace(plugin, "QueryPerformanceFrequency", reinterpret_cast<void*>(&Stubs::queryPerformanceFrequency));
  patch_.replace(plugin, "CreateFileA", reinterpret_cast<void*>(&Stubs::createFileA));
  patch_.replace(plugin, "GetCommState", reinterpret_cast<void*>(&Stubs::getCommState));
  patch_.replace(plugin, "SetCommState", reinterpret_cast<void*>(&Stubs::setCommState));
  patch_.replace(plugin, "SetCommMask", reinterpret_cast<void*>(&Stubs::setCommMask));
  patch_.replace(plugin, "GetCommModemStatus", reinterpret_cast<void*>(&Stubs::getCommModemStatus));
  patch_.replace(plugin, "Sleep", reinterpret_cast<void*>(&Stubs::sleep));
  patch_.replace(plugin, "WaitCommEvent", reinterpret_cast<void*>(&Stubs::waitCommEvent));
  patch_.replace(plugin, "WaitForSingleObject", reinterpret_cast<void*>(&Stubs::waitForSingleObject));
  patch_.replace(plugin, "CancelIo", reinterpret_cast<void*>(&Stubs::cancelIo));
  patch_.replace(plugin, "GetOverlappedResult", reinterpret_cast<void*>(&Stubs::getOverlappedResult));
  patch_.replace(plugin, "CloseHandle", reinterpret_cast<void*>(&Stubs::closeHandle));
}

VirtualSerialLine::~VirtualSerialLine() {
  patch_.restore();
  active = nullptr;
}

void VirtualSerialLine::addPort(const std::string& path, Wiring wiring) {
  std::lock_guard<CriticalSection> lock(mutex_);
  ports_.push_back(Port{path, wiring, false, DCB{}});
}

void VirtualSerialLine::edgeAt(int64_t t) {
  std::lock_guard<CriticalSection> lock(mutex_);
  edges_.insert(std::upper_bound(edges_.begin(), edges_.end(), t), t);
  lastScheduled_ = std::max(lastScheduled_, t);
}

void VirtualSerialLine::at(int64_t t, std::function<void()> action) {
  std::lock_guard<CriticalSection> lock(mutex_);
  auto later = std::upper_bound(actions_.begin(), actions_.end(), t, [](int64_t v, const Action& a) { return v < a.t; });
  actions_.insert(later, Action{t, std::move(action)});
  lastScheduled_ = std::max(lastScheduled_, t);
}

VirtualSerialLine::Record VirtualSerialLine::record() const {
  std::lock_guard<CriticalSection> lock(mutex_);
  return record_;
}

}  // namespace serialline
