// The one Control of this DLL and what every stand-in object does with it: count its references
// and record its calls.
#pragma once

#include "capture_cards_control.h"

namespace capturecards {

Control& control();

// A reference count mirrored into the control, so the test sees what is still held.
class Counted {
 public:
  explicit Counted(ObjectKind kind, int32_t card = -1, int32_t position = -1);
  ULONG addRef();
  ULONG release();  // the references left: the owner deletes itself at zero
  // The object's place in Control::objects; -1 once the script has been reset since its creation.
  int32_t index() const { return generation_ == control().generation ? index_ : -1; }

 private:
  LONG references_ = 1;
  int32_t index_ = -1;
  int32_t generation_;
};

void record(const char* what, int32_t object, int32_t set = kUnknownSet, uint32_t id = 0,
            uint32_t f0 = 0, uint32_t f1 = 0, uint32_t f2 = 0, uint32_t f3 = 0);
void fault(const char* format, ...);

}  // namespace capturecards
