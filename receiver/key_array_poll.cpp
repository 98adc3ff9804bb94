// One polled key code at a time, paced and delivered as an array of one element.
#include "key_array_poll.h"

namespace kavrel {
namespace {

// The last delivery starts far in the past; putEvent's answer is not looked at.
constexpr PacingRule kKeyArrayPacing{-1000, LastDeliveryMark::BeforeCall, false};

}  // namespace

KeyArrayPoll::KeyArrayPoll(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink)
    : settings_(settings), sink_(sink), pacer_(kKeyArrayPacing, ticksPerSecond) {}

bool KeyArrayPoll::poll(int32_t code, int64_t now) {
  if (code == kNoKey) return true;
  if (!pacer_.admit(now, settings_.callbackFrequency())) return true;
  const bool repeat = pacer_.isRepeat(settings_.repeatGap());
  pacer_.beforeCall();
  sink_.deliver(&code, 1, repeat);
  return false;
}

}  // namespace kavrel
