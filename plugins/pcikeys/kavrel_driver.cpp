// Requests to the Kavrel driver: synchronous device-control calls with 32-bit little-endian
// buffers.
#include "kavrel_driver.h"

#include "pcikeys_boxes.h"
#include "tuner_card.h"

namespace kavrel {
namespace {

// Sends one control code to the handle in tunerCard.driver and waits for the answer, since no
// OVERLAPPED is passed. While that handle is null the call just fails. MapCardMemory calls this
// directly so that its own caller picks the message; register access goes through registerRequest,
// which shows the error.
bool request(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize) {
  DWORD returned = 0;
  return DeviceIoControl(tunerCard.driver.load(), code, in, inSize, out, outSize, &returned, nullptr) != FALSE;
}

// A register request that fails is shown, and the receiver goes on.
bool registerRequest(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize) {
  if (request(code, in, inSize, out, outSize)) return true;
  ShowSystemError(GetLastError());
  return false;
}

}  // namespace

bool MapCardMemory(uint64_t base, uint32_t length) {
  // The base travels low half first: 0x1FEBFF000 becomes 0xFEBFF000, then 1, then the length.
  uint32_t in[3] = {static_cast<uint32_t>(base), static_cast<uint32_t>(base >> 32), length};
  return request(IOCTL_KAVREL_MAP_MEMORY, in, sizeof in, nullptr, 0);
}

std::optional<uint32_t> ReadRegisterDword(uint32_t index) {
  uint32_t value = 0;
  if (!registerRequest(IOCTL_KAVREL_READ_DWORD, &index, sizeof index, &value, sizeof value)) return std::nullopt;
  return value;
}

std::optional<uint8_t> ReadRegisterByte(uint32_t address) {
  uint32_t value = 0;
  if (!registerRequest(IOCTL_KAVREL_READ_BYTE, &address, sizeof address, &value, sizeof value)) return std::nullopt;
  // The answer arrives in a dword buffer, of which only the low byte is kept.
  return static_cast<uint8_t>(value);
}

bool WriteRegisterByte(uint32_t address, uint8_t value) {
  uint32_t in[2] = {address, value};
  return registerRequest(IOCTL_KAVREL_WRITE_BYTE, in, sizeof in, nullptr, 0);
}

void ModifyRegisterByte(uint32_t address, uint8_t mask, uint8_t value) {
  const std::optional<uint8_t> old = ReadRegisterByte(address);
  if (!old) return;
  // With an old byte of 0xF0, mask 0x0F and value 0x35, the byte written is 0xF5.
  WriteRegisterByte(address, static_cast<uint8_t>((*old & ~mask) | (value & mask)));
}

}  // namespace kavrel
