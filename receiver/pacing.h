// Event pacing shared by every receive loop: the event gate, the repeat flag, forced delivery
// and the last-delivery time, parameterised by each plug-in's rule.
#pragma once

#include <cstdint>

namespace kavrel {

// When a plug-in records an event as delivered.
enum class LastDeliveryMark {
  AtGatePass,     // as soon as the gate opens, whatever follows
  BeforeCall,     // just before putEvent is called
  AfterDelivery,  // after putEvent returned, only when something was delivered
};

struct PacingRule {
  int64_t initialLastDelivery;  // a reading far in the past, so the first event passes
  LastDeliveryMark mark;
  bool forcedDelivery;  // a putEvent result of -1 lets the next event through the gate
};

// Whole milliseconds from lastDelivery to now, in signed 64-bit arithmetic (the product keeps its
// low 64 bits, the division truncates toward zero).
int64_t elapsedMilliseconds(int64_t now, int64_t lastDelivery, int64_t ticksPerSecond);

class Pacer {
 public:
  Pacer(const PacingRule& rule, int64_t ticksPerSecond);

  // Takes the event's clock reading; true when the event may be delivered.
  bool admit(int64_t now, int32_t callbackFrequency);
  // Repeat flag of the event last admitted, measured against the previous delivery.
  bool isRepeat(int32_t repeatGap) const;
  void beforeCall();
  void afterCall(int32_t putEventResult);

  int64_t lastDelivery() const { return lastDelivery_; }
  bool forced() const { return forced_; }

 private:
  PacingRule rule_;
  int64_t ticksPerSecond_;
  int64_t lastDelivery_;
  bool forced_ = false;
  int64_t now_ = 0;
  int64_t elapsed_ = 0;
};

}  // namespace kavrel
