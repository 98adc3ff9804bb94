// The Beholder receive loop without its library.
#include "beholder_poll.h"

namespace kavrel {
namespace {

// putEvent's answer is not looked at: there is no forced delivery.
constexpr PacingRule kBeholderPacing{-1000, LastDeliveryMark::BeforeCall, false};
constexpr int32_t kFirstNonKey = 255;

}  // namespace

int32_t beholderKeyCode(int32_t libraryCode) { return libraryCode >= kFirstNonKey ? kNoBeholderKey : libraryCode; }

BeholderPoll::BeholderPoll(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink)
    : settings_(settings), sink_(sink), pacer_(kBeholderPacing, ticksPerSecond) {}

bool BeholderPoll::poll(int32_t code, int64_t now) {
  if (code == kNoBeholderKey) return true;
  if (!pacer_.admit(now, settings_.callbackFrequency())) return true;
  const bool repeat = pacer_.isRepeat(settings_.repeatGap());
  pacer_.beforeCall();
  pacer_.afterCall(sink_.deliver(&code, 1, repeat));
  return false;
}

}  // namespace kavrel
