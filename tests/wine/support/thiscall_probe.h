// Calls a member function exactly as the platform's own C++ compiler does (`this` in ECX, the
// arguments pushed right to left, the callee popping them) and reports what the call did to the
// stack pointer and to the registers the callee must keep.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ThiscallOutcome {
  uint32_t eax;
  int32_t stackLeft;  // bytes the callee left on the stack (negative: popped too many); 0 is right
  uint32_t keptRegistersChanged;  // EBX, ESI, EDI, EBP: non-zero when any came back different
};

// argumentCount is 0 or 1 (the members of CCardPult take at most one stack argument).
void thiscallProbe(const void* function, void* self, int argumentCount, uint32_t argument,
                   struct ThiscallOutcome* outcome);

#ifdef __cplusplus
}
#endif
