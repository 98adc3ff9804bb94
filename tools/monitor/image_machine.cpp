// The machine as check-deliverables' PE reader finds it, sorted into what the monitor tells apart.
#include "image_machine.h"

#include <vector>

#include "pe_image.h"

namespace monitor {
namespace {

constexpr uint16_t kI386 = 0x14C;
constexpr uint16_t kAmd64 = 0x8664;

}  // namespace

ImageKind imageKind(std::string_view firstBytes) {
  const auto machine = deliverables::readPeMachine(std::vector<uint8_t>(firstBytes.begin(), firstBytes.end()));
  if (!machine) return {};
  const uint16_t code = *machine;
  switch (code) {
    case kI386: return {ImageMachine::I386, code};
    case kAmd64: return {ImageMachine::Amd64, code};
    default: return {ImageMachine::Other, code};
  }
}

}  // namespace monitor
