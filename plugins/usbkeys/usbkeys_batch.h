// The usbkeys receive loop without its library: each read's status and bytes in, paced and
// cleaned pulse trains out, and what the loop does next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pacing.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

inline constexpr size_t kUsbkeysReadBuffer = 20;

enum class UsbkeysNext {
  ReadAtOnce,     // after a delivery, or a batch that cleaning emptied
  PauseThenRead,  // nothing to deliver now, or the gate dropped the batch
  Recover,        // the receiver has to be set up again
};

class UsbkeysBatch {
 public:
  UsbkeysBatch(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink);

  // One read of the library at counter reading now: its status and the count it wrote over
  // buffer, which holds kUsbkeysReadBuffer bytes whatever the count says.
  UsbkeysNext read(int32_t status, const uint8_t* buffer, int32_t count, int64_t now);

  const Pacer& pacer() const { return pacer_; }

 private:
  const Settings& settings_;
  TrainSink& sink_;
  Pacer pacer_;
  int32_t durations_[kUsbkeysReadBuffer] = {};
  int32_t cleaned_[kUsbkeysReadBuffer] = {};
};

}  // namespace kavrel
