// The Tandem2 identification probe.
#include "identification_probe.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "identification.h"
#include "line_settings.h"
#include "overlapped_transfer.h"
#include "serial_port.h"
#include "unique_handle.h"
#include "vcp_kernel_name.h"

namespace kavrel {
namespace {

constexpr DWORD kSettleMs = 100;
constexpr DWORD kWriteLimitMs = 50;
constexpr DWORD kReplyPauseMs = 50;
constexpr DWORD kReadLimitMs = 200;
constexpr DWORD kReplySize = 128;

}  // namespace

bool answersAsTandem2(const char* portName, const char* kernelDeviceName) {
  if (!namesVirtualComPort(kernelDeviceName)) return false;
  const UniqueHandle port(openSerialPort(portName, PortPath::Device, FILE_FLAG_OVERLAPPED));
  if (!port) return false;
  applyTandem2Line(port.get(), ParityCheck::Off);
  Sleep(kSettleMs);

  // Declared after the port, so a transfer left pending is cancelled before the port closes.
  uint8_t reply[kReplySize] = {};
  OverlappedTransfer transfer(port.get());
  if (!transfer.write(kTandem2IdentifyRequest, sizeof kTandem2IdentifyRequest, kWriteLimitMs)) return false;
  Sleep(kReplyPauseMs);
  if (!transfer.read(reply, sizeof reply, kReadLimitMs)) return false;
  // The buffer started zeroed and the answer is not zero, so only a received byte matches.
  return std::find(std::begin(reply), std::end(reply), kTandem2IdentifyAnswer) != std::end(reply);
}

}  // namespace kavrel
