// Members written by hand, one keeping the platform's calling convention and others each breaking
// it in one way, so that a test can see callMember notice every kind of fault it claims to.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Each takes `this` and one argument and gives back their sum.
struct SampleMember {
  const char* conduct;
  const void* function;
  uint32_t registersChanged;  // bits of memberCallKeptRegisters that callMember must report
  intptr_t stackLeft;         // what callMember must report
};

extern const struct SampleMember sampleMembers[];
extern const int sampleMemberCount;

#ifdef __cplusplus
}
#endif
