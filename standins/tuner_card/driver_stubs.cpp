// The Kavrel driver of the tuner machine, its register file, and the system time and waits on
// the virtual clock.
#include <windows.h>

#include <cstring>

#include "tuner_machine.h"

namespace tunercard {

extern TunerMachine* activeMachine;

namespace {

const HANDLE kDriverHandle = reinterpret_cast<HANDLE>(0xD71E);
constexpr DWORD kMap = 0x226024;
constexpr DWORD kReadDword = 0x22600C;
constexpr DWORD kReadByte = 0x226014;
constexpr DWORD kWriteByte = 0x22A010;
constexpr uint32_t kRegisterBytes = 0x400;
// The unused bytes of a byte read's answer: a receiver must look at the lowest byte only.
constexpr uint32_t kByteReadFill = 0xA5A5A500;

decltype(&WaitForSingleObject) realWaitForSingleObject = &WaitForSingleObject;
decltype(&CloseHandle) realCloseHandle = &CloseHandle;

uint32_t dwordAt(const void* p, size_t i) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(p) + 4 * i, 4);
  return v;
}

}  // namespace

struct DriverStubs {
  static TunerMachine& m() { return *activeMachine; }
  using Lock = std::lock_guard<std::recursive_mutex>;

  static HANDLE WINAPI createFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                   DWORD disposition, DWORD attributes, HANDLE templateFile) {
    Lock lock(m().mutex_);
    if (path == nullptr || std::strcmp(path, TunerMachine::kDriverPath) != 0) {
      m().fault(std::string("CreateFileA of ") + (path ? path : "(null)"));
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    if (access != (GENERIC_READ | GENERIC_WRITE) || share != (FILE_SHARE_READ | FILE_SHARE_WRITE) || security ||
        disposition != OPEN_EXISTING || attributes != FILE_ATTRIBUTE_NORMAL || templateFile)
      m().fault("the driver's device opened in an unexpected way");
    if (m().openError) {
      SetLastError(m().openError);
      return INVALID_HANDLE_VALUE;
    }
    if (m().record_.driverOpen) m().fault("the driver's device opened while open");
    m().record_.driverOpen = true;
    ++m().record_.driverOpens;
    m().mapped_ = false;
    return kDriverHandle;
  }

  static BOOL WINAPI closeHandle(HANDLE handle) {
    if (handle != kDriverHandle) return realCloseHandle(handle);
    Lock lock(m().mutex_);
    if (!m().record_.driverOpen) m().fault("the driver's device closed when not open");
    m().record_.driverOpen = false;
    ++m().record_.driverCloses;
    return TRUE;
  }

  static BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
  }

  static void latch() {
    const uint32_t value = m().remoteInput();
    std::memcpy(&m().registers_[4 * m().latchIndex_], &value, 4);
  }

  static BOOL WINAPI deviceIoControl(HANDLE handle, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                                     DWORD* returned, OVERLAPPED* overlapped) {
    TunerMachine& machine = m();
    Lock lock(machine.mutex_);
    TunerMachine::Record& r = machine.record_;
    if (handle != kDriverHandle || !r.driverOpen) return fail(ERROR_INVALID_HANDLE);
    if (overlapped) machine.fault("a driver request with an overlapped record");
    if (returned == nullptr) machine.fault("a driver request without a byte count");
    const bool sizesRight = (code == kMap && inSize == 12 && outSize == 0) ||
                            ((code == kReadDword || code == kReadByte) && inSize == 4 && outSize == 4) ||
                            (code == kWriteByte && inSize == 8 && outSize == 0);
    if (!sizesRight) {
      machine.fault("driver request " + std::to_string(code) + " with buffers of the wrong size");
      return fail(ERROR_INVALID_PARAMETER);
    }
    if (returned) *returned = 0;
    if (code == kMap) {
      r.maps.push_back({dwordAt(in, 0), dwordAt(in, 1), dwordAt(in, 2)});
      if (machine.mapError) return fail(machine.mapError);
      machine.mapped_ = true;
      machine.stopped_ = false;
      return TRUE;
    }
    if (!machine.mapped_) return fail(ERROR_NOT_READY);
    const uint32_t address = code == kReadDword ? 4 * dwordAt(in, 0) : dwordAt(in, 0);
    const uint32_t width = code == kReadDword ? 4 : 1;
    if (address + width > kRegisterBytes) {
      machine.fault("a register request beyond the mapped range");
      return fail(ERROR_INVALID_PARAMETER);
    }
    if (machine.stopped_) ++r.requestsAfterStop;
    const DWORD error = code == kWriteByte ? machine.writeError_.load() : machine.readError_.load();
    TunerMachine::Request request{code, address, 0, error == 0, machine.now_.load()};
    if (code == kWriteByte) {
      request.value = dwordAt(in, 1);
      if (request.value > 0xFF) machine.fault("a byte write of a value above 255");
    }
    if (error == 0) {
      if (code == kReadDword) {
        std::memcpy(&request.value, &machine.registers_[address], 4);
        std::memcpy(out, &request.value, 4);
      } else if (code == kReadByte) {
        request.value = machine.registers_[address];
        const uint32_t answer = kByteReadFill | request.value;
        std::memcpy(out, &answer, 4);
      } else {
        const uint8_t old = machine.registers_[address];
        machine.registers_[address] = static_cast<uint8_t>(request.value);
        const bool rescanRises = address == TunerMachine::kRescanRegister && !(old & 0x80) && (request.value & 0x80);
        if (rescanRises) latch();
      }
    }
    if (machine.keepRequests) r.requests.push_back(request);
    return error == 0 ? TRUE : fail(error);
  }

  static void WINAPI getSystemTimeAsFileTime(FILETIME* now) {
    const uint64_t t = m().systemTime();
    now->dwLowDateTime = static_cast<DWORD>(t);
    now->dwHighDateTime = static_cast<DWORD>(t >> 32);
  }

  // Waits of the receive loop move the virtual clock by their time-out and run the actions due
  // meanwhile; once the clock has reached the hold they are real.
  static DWORD WINAPI waitForSingleObject(HANDLE handle, DWORD timeoutMs) {
    if (timeoutMs == 0 || timeoutMs == INFINITE) return realWaitForSingleObject(handle, timeoutMs);
    TunerMachine& machine = m();
    DWORD result = realWaitForSingleObject(handle, 0);
    if (result == WAIT_TIMEOUT) {
      if (machine.now_.load() >= machine.holdAt_.load()) {
        SetEvent(machine.held_);
        result = realWaitForSingleObject(handle, timeoutMs);
      } else {
        const uint64_t deadline = machine.now_.load() + TunerMachine::ms(timeoutMs);
        for (;;) {
          std::unique_lock<std::recursive_mutex> lock(machine.mutex_);
          if (machine.actions_.empty() || machine.actions_.front().t > deadline) break;
          TunerMachine::Action action = std::move(machine.actions_.front());
          machine.actions_.erase(machine.actions_.begin());
          if (action.t > machine.now_.load()) machine.now_.store(action.t);
          lock.unlock();
          action.run();
        }
        machine.now_.store(deadline);
        result = realWaitForSingleObject(handle, 0);
      }
    }
    Lock lock(machine.mutex_);
    ++machine.record_.waits;
    if (result == WAIT_OBJECT_0) {
      ++machine.record_.waitsEndedBySignal;
      machine.stopped_ = true;
    }
    return result;
  }
};

void patchDriver(serialline::ImportPatch& patch, HMODULE plugin) {
  patch.replace(plugin, "CreateFileA", reinterpret_cast<void*>(&DriverStubs::createFileA));
  patch.replace(plugin, "CloseHandle", reinterpret_cast<void*>(&DriverStubs::closeHandle));
  patch.replace(plugin, "DeviceIoControl", reinterpret_cast<void*>(&DriverStubs::deviceIoControl));
  patch.replace(plugin, "GetSystemTimeAsFileTime", reinterpret_cast<void*>(&DriverStubs::getSystemTimeAsFileTime));
  patch.replace(plugin, "WaitForSingleObject", reinterpret_cast<void*>(&DriverStubs::waitForSingleObject));
}

}  // namespace tunercard
