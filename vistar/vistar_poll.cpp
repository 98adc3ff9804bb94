// The vistar receive loop without cardpult.
#include "vistar_poll.h"

namespace kavrel {
namespace {

// putEvent's answer is not looked at: there is no forced delivery.
constexpr PacingRule kVistarPacing{-1000, LastDeliveryMark::BeforeCall, false};

}  // namespace

VistarPoll::VistarPoll(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink)
    : settings_(settings), sink_(sink), pacer_(kVistarPacing, ticksPerSecond) {}

bool VistarPoll::poll(uint8_t keyByte, int64_t now) {
  if (keyByte == kNoCardKey) return true;
  if (!pacer_.admit(now, settings_.callbackFrequency())) return true;
  const bool repeat = pacer_.isRepeat(settings_.repeatGap());
  pacer_.beforeCall();
  const int32_t code = keyByte;
  sink_.deliver(&code, 1, repeat);
  return false;
}

}  // namespace kavrel
