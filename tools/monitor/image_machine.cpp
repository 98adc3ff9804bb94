// Reading the machine field: the DOS header's e_lfanew points at "PE\0\0", which the machine follows.
#include "image_machine.h"

namespace monitor {
namespace {

constexpr std::size_t kNewHeaderOffsetAt = 0x3C;
constexpr uint16_t kI386 = 0x14C;
constexpr uint16_t kAmd64 = 0x8664;

uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
  uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

ImageKind imageKind(std::string_view firstBytes) {
  if (firstBytes.size() < kNewHeaderOffsetAt + 4 || firstBytes.substr(0, 2) != "MZ") return {};
  const std::size_t signatureAt = littleEndian(firstBytes, kNewHeaderOffsetAt, 4);
  // Compared as a remainder, so that an offset near 4 GB cannot wrap around.
  if (signatureAt > firstBytes.size() || firstBytes.size() - signatureAt < 6) return {};
  if (firstBytes.substr(signatureAt, 4) != std::string_view("PE\0\0", 4)) return {};
  const auto code = static_cast<uint16_t>(littleEndian(firstBytes, signatureAt + 4, 2));
  switch (code) {
    case kI386: return {ImageMachine::I386, code};
    case kAmd64: return {ImageMachine::Amd64, code};
    default: return {ImageMachine::Other, code};
  }
}

}  // namespace monitor
