// The control block, reference bookkeeping and the call record.
#include "standin_state.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace capturecards {

Control& control() {
  static Control* c = new Control();
  return *c;
}

Counted::Counted(ObjectKind kind, int32_t card, int32_t position) : generation_(control().generation) {
  Control& c = control();
  if (c.objectCount < static_cast<int32_t>(sizeof c.objects / sizeof c.objects[0])) {
    index_ = c.objectCount++;
    c.objects[index_] = {kind, card, position, 1};
  } else {
    fault("more objects than the record holds");
  }
}

ULONG Counted::addRef() {
  if (index() >= 0) ++control().objects[index_].references;
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG Counted::release() {
  if (index() >= 0) --control().objects[index_].references;
  const LONG left = InterlockedDecrement(&references_);
  if (left < 0) fault("object %d released more often than referenced", index_);
  return static_cast<ULONG>(left < 0 ? 0 : left);
}

void record(const char* what, int32_t object, int32_t set, uint32_t id, uint32_t f0, uint32_t f1, uint32_t f2,
            uint32_t f3) {
  Control& c = control();
  if (c.callCount == static_cast<int32_t>(sizeof c.calls / sizeof c.calls[0])) {
    ++c.droppedCalls;
    return;
  }
  Call& call = c.calls[c.callCount++];
  std::snprintf(call.what, sizeof call.what, "%s", what);
  call.object = object;
  call.set = set;
  call.id = id;
  call.field[0] = f0;
  call.field[1] = f1;
  call.field[2] = f2;
  call.field[3] = f3;
  call.clock = c.clock ? c.clock() : 0;
}

void fault(const char* format, ...) {
  Control& c = control();
  if (c.faultCount == static_cast<int32_t>(sizeof c.faults / sizeof c.faults[0])) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(c.faults[c.faultCount++], sizeof c.faults[0], format, args);
  va_end(args);
}

}  // namespace capturecards

extern "C" __declspec(dllexport) capturecards::Control* __cdecl CaptureCardsControl() {
  return &capturecards::control();
}

extern "C" __declspec(dllexport) void __cdecl CaptureCardsReset() {
  capturecards::Control& c = capturecards::control();
  const int32_t generation = c.generation + 1;
  auto fresh = std::make_unique<capturecards::Control>();
  c = *fresh;
  c.generation = generation;
}
