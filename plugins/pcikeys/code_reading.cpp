// Polling the card's status register.
#include "code_reading.h"

#include <windows.h>

#include "diagnostics.h"
#include "kavrel_driver.h"

namespace kavrel {
namespace {

constexpr uint32_t kGpioStatusIndex = 0x6D;
// Bit 7 of this byte register makes the decoder sample its GPIO pins, where the remote's
// receiver is wired, when it goes from 0 to 1.
constexpr uint32_t kRescanRegister = 0x1B3;
constexpr uint8_t kRescanBit = 0x80;

uint64_t systemTimeNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace

void CodeReader::PrepareCodeReading() {
  ReadRegisterDword(kGpioStatusIndex);
  pacer_.start(systemTimeNow());
  firstPoll_ = true;
}

std::optional<uint32_t> CodeReader::ReadStatus() {
  ModifyRegisterByte(kRescanRegister, kRescanBit, 0);
  ModifyRegisterByte(kRescanRegister, kRescanBit, kRescanBit);
  return ReadRegisterDword(statusDwordIndex(decoding_));
}

void CodeReader::DeliverCode(int32_t code) {
  const std::optional<bool> repeat = pacer_.admit(systemTimeNow(), settings_.callbackFrequency(), settings_.repeatGap());
  if (!repeat) return;
  if (callback_)
    callback_(code, *repeat ? 1 : 0);
  else
    printDiagnostic("code = %08lx, repeat = %d\n", static_cast<unsigned long>(printedCode(decoding_, code)), *repeat ? 1 : 0);
}

void CodeReader::poll() {
  const std::optional<uint32_t> status = ReadStatus();
  if (!status) return;
  const bool first = firstPoll_;
  firstPoll_ = false;
  if (const std::optional<int32_t> code = DecodeStatus(decoding_, *status, first)) DeliverCode(*code);
}

}  // namespace kavrel
