// The norvik receive loop without its library.
#include "norvik_read.h"

namespace kavrel {
namespace {

constexpr PacingRule kNorvikPacing{-1000, LastDeliveryMark::BeforeCall, true};
constexpr int32_t kEndOfRun = -1;
constexpr int32_t kNoKey = 255;

}  // namespace

NorvikRead::NorvikRead(int64_t ticksPerSecond, const Settings& settings, CodeSink& sink)
    : settings_(settings), sink_(sink), pacer_(kNorvikPacing, ticksPerSecond) {}

NorvikNext NorvikRead::read(int32_t value, int64_t now) {
  if (value == kEndOfRun) return NorvikNext::End;
  if (value == kNoKey) return NorvikNext::ReadAtOnce;
  if (!pacer_.admit(now, settings_.callbackFrequency())) return NorvikNext::PauseThenRead;
  const bool repeat = pacer_.isRepeat(settings_.repeatGap());
  pacer_.beforeCall();
  pacer_.afterCall(sink_.deliver(value, repeat));
  return NorvikNext::ReadAtOnce;
}

}  // namespace kavrel
