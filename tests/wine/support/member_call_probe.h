// Calls a member function exactly as the platform's own C++ compiler does and reports what the
// call did to the stack pointer and to the registers the callee must keep. x86: `this` in ECX,
// the argument pushed, the callee popping it. x64: `this` in RCX, the argument in RDX, 32 bytes
// of shadow space, RSP 16-byte aligned at the call.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct MemberCallOutcome {
  uintptr_t result;  // EAX or RAX
  intptr_t stackLeft;  // bytes the callee left on the stack (negative: popped too many); 0 is right
  uint32_t keptRegistersChanged;  // one bit per entry of memberCallKeptRegisters that came back different
};

// argumentCount is 0 or 1 (the members of CCardPult take at most one argument besides `this`);
// on x64 the argument is in RDX either way.
void callMember(const void* function, void* self, int argumentCount, uintptr_t argument,
                struct MemberCallOutcome* outcome);

// The registers the callee must keep, by bit of keptRegistersChanged.
extern const char* const memberCallKeptRegisters[];
extern const int memberCallKeptRegisterCount;

#ifdef __cplusplus
}
#endif
