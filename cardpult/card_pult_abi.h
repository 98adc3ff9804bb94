// The members of CCardPult as the platform's own C++ compiler lays them out and calls them: on x86
// `this` in ECX, stack arguments popped by the callee, the constructor and the assignment giving
// `this` back; on x64 the one calling convention, `this` the first argument. cardpult.def and
// cardpult_x64.def export these under that compiler's decorated names; clients built here link
// them through cardpult_import.def and cardpult_import_x64.def, which map the same names back.
#pragma once

#include <cstdint>

extern "C" {

// The object a client allocates: two 32-bit members, no virtual table.
struct CardPultObject {
  int32_t thinning;
  int32_t card_family;
};

// On x64 the compiler has one calling convention, `this` first (in RCX).
#if defined(__i386__)
#define CARDPULT_CALL __attribute__((thiscall))
#else
#define CARDPULT_CALL
#endif
#if defined(CARDPULT_BUILDING)
#define CARDPULT_MEMBER CARDPULT_CALL
#else
#define CARDPULT_MEMBER __declspec(dllimport) CARDPULT_CALL
#endif

CardPultObject* CARDPULT_MEMBER cardpult_construct(CardPultObject* self);
void CARDPULT_MEMBER cardpult_destruct(CardPultObject* self);
CardPultObject* CARDPULT_MEMBER cardpult_assign(CardPultObject* self, const CardPultObject* other);
long CARDPULT_MEMBER cardpult_get_code(CardPultObject* self, unsigned char* key);
char* CARDPULT_MEMBER cardpult_get_device_name(CardPultObject* self, unsigned long index);
long CARDPULT_MEMBER cardpult_select_device(CardPultObject* self, unsigned long index);

}  // extern "C"
