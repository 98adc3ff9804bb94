// The norvik receive loop without its library.
#include "norvik_read.h"

#include "code_delivery.h"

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
  return deliverPacedCode(pacer_, settings_, sink_, value, now) ? NorvikNext::ReadAtOnce : NorvikNext::PauseThenRead;
}

}  // namespace kavrel
