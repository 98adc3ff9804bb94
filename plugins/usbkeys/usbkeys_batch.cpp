// The usbkeys receive loop without its library.
#include "usbkeys_batch.h"

#include "pulse_train_cleaning.h"

namespace kavrel {
namespace {

// The gate pass itself is the delivery time, so a batch that cleans to nothing still counts.
constexpr PacingRule kUsbkeysPacing{-1000, LastDeliveryMark::AtGatePass, true};
constexpr GlitchRule kUsbkeysGlitches{3, GlitchComparison::Signed};

constexpr int32_t kStatusSetUpAgain = 1;

bool nothingNow(int32_t status) { return status >= 2 && status <= 4; }

// The library may claim more bytes than the buffer it was given holds; never read past it.
size_t batchLength(int32_t count) {
  if (count <= 0) return 0;
  return static_cast<size_t>(count) > kUsbkeysReadBuffer ? kUsbkeysReadBuffer : static_cast<size_t>(count);
}

}  // namespace

UsbkeysBatch::UsbkeysBatch(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink)
    : settings_(settings), sink_(sink), pacer_(kUsbkeysPacing, ticksPerSecond) {}

UsbkeysNext UsbkeysBatch::read(int32_t status, const uint8_t* buffer, int32_t count, int64_t now) {
  if (status == kStatusSetUpAgain) return UsbkeysNext::Recover;
  const size_t length = batchLength(count);
  if (nothingNow(status) || length == 0) return UsbkeysNext::PauseThenRead;
  if (!pacer_.admit(now, settings_.callbackFrequency())) return UsbkeysNext::PauseThenRead;
  for (size_t i = 0; i < length; ++i) durations_[i] = buffer[i];
  const size_t cleanedLength = cleanPulseTrain(durations_, length, cleaned_, kUsbkeysGlitches);
  if (cleanedLength == 0) return UsbkeysNext::ReadAtOnce;
  const bool repeat = pacer_.isRepeat(settings_.repeatGap());
  pacer_.afterCall(sink_.deliver(cleaned_, cleanedLength, repeat));
  return UsbkeysNext::ReadAtOnce;
}

}  // namespace kavrel
