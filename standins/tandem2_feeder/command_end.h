// The wrapped command's end as the player sees it: waits that return early once it has ended.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tandem2feeder {

using Clock = std::chrono::steady_clock;

class CommandEnd {
 public:
  void signal() {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  // Waits until then; false, at once, if the command has ended or ends first.
  bool sleepUntil(Clock::time_point then) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_until(lock, then, [this] { return ended_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
};

}  // namespace tandem2feeder
