// The work the frame's benchmarks time, shared by the native benchmark and the Windows builds'
// timing program: one event through the frame (event gate, cleaning a 256-element train, repeat
// decision), and its floor, a plain copy of the same 1 KiB, which any delivery needs at least.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "burst_delivery.h"
#include "pacing.h"
#include "settings.h"
#include "train_sink.h"

namespace benchframe {

constexpr size_t kTrain = 256;
constexpr size_t kTrainBytes = kTrain * sizeof(int32_t);

// Makes the compiler treat what p points to as read and written, so no timed work is dropped.
inline void keep(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

// An NEC-like burst of 256 durations in units, a glitch in every sixteen.
std::vector<int32_t> burst();

class PlainCopy {
 public:
  void once() {
    std::memcpy(destination_.data(), source_.data(), kTrainBytes);
    keep(destination_.data());
  }

 private:
  const std::vector<int32_t> source_ = burst();
  std::vector<int32_t> destination_ = std::vector<int32_t>(kTrain);
};

class DiscardingSink : public kavrel::TrainSink {
 public:
  int32_t deliver(const int32_t* train, size_t, bool) override {
    keep(train);
    return 0;
  }
};

class FrameEvent {
 public:
  void once() {
    now_ += kTicksPerSecond;  // every event passes the gate
    kavrel::deliverCleanedBurst(to_, source_.data(), kTrain, cleaned_.data(), now_);
    keep(cleaned_.data());
  }

 private:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  const std::vector<int32_t> source_ = burst();
  std::vector<int32_t> cleaned_ = std::vector<int32_t>(kTrain);
  kavrel::Settings settings_{200, 300};
  kavrel::Pacer pacer_{{0, kavrel::LastDeliveryMark::AfterDelivery, true}, kTicksPerSecond};
  DiscardingSink sink_;
  const kavrel::CleanedDelivery to_{pacer_, settings_, sink_, {3, kavrel::GlitchComparison::Signed}};
  int64_t now_ = 0;
};

}  // namespace benchframe
