// A serial port for the line check, on a virtual clock: each input is fixed or wired to DTR or
// RTS, a receiver's signal toggles inputs on a script, and the driver reports changes, reports
// them late, keeps quiet about them or refuses to wait. Time moves only when the check waits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "check_port.h"

namespace monitor {

class SimulatedCheckLine : public CheckPort {
 public:
  enum class Wire { Off, On, FollowsDtr, FollowsRts };
  struct Wiring {
    Wire cts = Wire::Off;
    Wire dsr = Wire::Off;
    Wire dcd = Wire::Off;
  };
  // A Vanta receiver: DTR looped back to CTS, RTS to DCD, DSR the signal.
  static constexpr Wiring kLoopBack{Wire::FollowsDtr, Wire::Off, Wire::FollowsRts};

  Wiring wiring;
  uint32_t openError = 0;
  uint32_t statusError = 0;  // GetCommModemStatus fails
  uint32_t waitError = 0;    // waits for events fail (and still take their time)
  bool reportsChanges = true;
  int64_t reportDelayMs = 0;  // how long after a change the driver reports it
  int64_t stopAtMs = -1;      // Ctrl+C
  int64_t unplugAtMs = -1;    // reads fail from then on

  // The receiver's signal: an input changes at each of these times (set the driver's behaviour first).
  void toggleAt(LineSet line, int64_t ms) {
    toggles_.push_back({ms, line});
    if (reportsChanges) reports_.insert({ms + reportDelayMs, line});
  }
  void burstAt(LineSet line, int64_t ms, int edges, int64_t gapMs = 1) {
    for (int i = 0; i < edges; ++i) toggleAt(line, ms + i * gapMs);
  }

  uint32_t open() override { return openError; }

  bool readLines(LineSet& on, uint32_t& error) override {
    if (statusError || (unplugAtMs >= 0 && now_ >= unplugAtMs)) {
      error = statusError ? statusError : 22;
      return false;
    }
    on = states();
    return true;
  }

  uint32_t setDtr(bool on) override { return switchOutput(dtr_, on); }
  uint32_t setRts(bool on) override { return switchOutput(rts_, on); }

  Wait waitForChange(uint32_t timeoutMs) override {
    const int64_t deadline = now_ + timeoutMs;
    const bool stopDue = stopAtMs >= 0 && stopAtMs <= deadline;
    if (waitError) {
      now_ = stopDue ? std::max(now_, stopAtMs) : deadline;
      return stopDue ? Wait{Wait::Stopped} : Wait{Wait::Failed, 0, waitError};
    }
    const auto next = reports_.begin();
    const bool reportDue = next != reports_.end() && next->first <= deadline;
    if (stopDue && (!reportDue || stopAtMs < next->first)) {
      now_ = std::max(now_, stopAtMs);
      return Wait{Wait::Stopped};
    }
    if (!reportDue) {
      now_ = deadline;
      return Wait{Wait::Quiet};
    }
    // Everything reported by the time the check wakes comes as one event mask.
    now_ = std::max(now_, next->first);
    LineSet changed = 0;
    while (!reports_.empty() && reports_.begin()->first <= now_) {
      changed |= reports_.begin()->second;
      reports_.erase(reports_.begin());
    }
    return Wait{Wait::Changed, changed};
  }

  int64_t nowMs() override { return now_; }

 private:
  bool on(Wire wire) const {
    return wire == Wire::On || (wire == Wire::FollowsDtr && dtr_) || (wire == Wire::FollowsRts && rts_);
  }

  LineSet states() const {
    LineSet lines = static_cast<LineSet>((on(wiring.cts) ? kCts : 0) | (on(wiring.dsr) ? kDsr : 0) |
                                         (on(wiring.dcd) ? kDcd : 0));
    for (const auto& [t, line] : toggles_)
      if (t <= now_) lines ^= line;
    return lines;
  }

  uint32_t switchOutput(bool& output, bool on) {
    const LineSet before = states();
    output = on;
    const LineSet changed = static_cast<LineSet>(before ^ states());
    if (changed && reportsChanges) reports_.insert({now_ + reportDelayMs, changed});
    return 0;
  }

  int64_t now_ = 0;
  bool dtr_ = false;
  bool rts_ = false;
  std::vector<std::pair<int64_t, LineSet>> toggles_;
  std::multimap<int64_t, LineSet> reports_;
};

}  // namespace monitor
