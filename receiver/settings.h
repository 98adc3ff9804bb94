// The pacing settings and the stop flag of one loaded plug-in. Application threads write them
// while the receive loop reads them, without locks; a store must reach the loop by its next
// iteration, which relaxed atomics guarantee.
#pragma once

#include <atomic>
#include <cstdint>

namespace kavrel {

class Settings {
 public:
  constexpr Settings(int32_t callbackFrequency, int32_t repeatGap)
      : callbackFrequency_(callbackFrequency), repeatGap_(repeatGap) {}

  // Least interval in milliseconds between two delivered events, despite the name.
  int32_t callbackFrequency() const { return callbackFrequency_.load(std::memory_order_relaxed); }
  int32_t repeatGap() const { return repeatGap_.load(std::memory_order_relaxed); }
  void setCallbackFrequency(int32_t v) { callbackFrequency_.store(v, std::memory_order_relaxed); }
  void setRepeatGap(int32_t v) { repeatGap_.store(v, std::memory_order_relaxed); }

 private:
  std::atomic<int32_t> callbackFrequency_;
  std::atomic<int32_t> repeatGap_;
};

// 1 while a receive loop may go on; the loop raises it just before it starts, so a close that
// comes earlier has no effect.
class StopFlag {
 public:
  void raise() { value_.store(1, std::memory_order_relaxed); }
  void lower() { value_.store(0, std::memory_order_relaxed); }
  bool raised() const { return value_.load(std::memory_order_relaxed) != 0; }

 private:
  std::atomic<uint8_t> value_{0};
};

// Lets one nativeRun of a DLL work at a time; a second one finds it taken and returns at once.
class RunSlot {
 public:
  class Claim {
   public:
    explicit Claim(RunSlot* slot) : slot_(slot) {}
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    ~Claim() {
      if (slot_) slot_->busy_.clear(std::memory_order_release);
    }
    explicit operator bool() const { return slot_ != nullptr; }

   private:
    RunSlot* slot_;
  };

  Claim claim() { return Claim(busy_.test_and_set(std::memory_order_acquire) ? nullptr : this); }

 private:
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
};

}  // namespace kavrel
