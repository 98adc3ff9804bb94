// The vidchip receive loop without its library.
#include "vidchip_poll.h"

#include "code_delivery.h"

namespace kavrel {
namespace {

// The last delivery starts at the counter's own origin; putEvent's answer is not looked at.
constexpr PacingRule kVidchipPacing{0, LastDeliveryMark::BeforeCall, false};

}  // namespace

VidchipPoll::VidchipPoll(int64_t ticksPerSecond, const Settings& settings, CodeSink& sink)
    : settings_(settings), sink_(sink), pacer_(kVidchipPacing, ticksPerSecond) {}

bool VidchipPoll::poll(uint8_t keyByte, int64_t now) {
  if (keyByte == 0) return true;
  return !deliverPacedCode(pacer_, settings_, sink_, keyByte, now);
}

}  // namespace kavrel
