// The six members of the exported class CCardPult. Everything behind them is the one library
// state of the process.
#include <cstddef>

#include "card_library.h"
#include "card_pult_abi.h"
#include "windows_platform.h"

static_assert(sizeof(CardPultObject) == sizeof(cardpult::PultMembers), "the object is the two members");
static_assert(offsetof(CardPultObject, thinning) == offsetof(cardpult::PultMembers, thinning), "m_thinning first");
static_assert(offsetof(CardPultObject, card_family) == offsetof(cardpult::PultMembers, cardFamily),
              "m_cardFamily second");

namespace {

cardpult::WindowsPlatform platform;
cardpult::CardLibrary library(platform);

cardpult::PultMembers* Members(CardPultObject* self) { return reinterpret_cast<cardpult::PultMembers*>(self); }

}  // namespace

extern "C" {

CardPultObject* CARDPULT_MEMBER cardpult_construct(CardPultObject* self) {
  library.Construct(Members(self));
  return self;
}

void CARDPULT_MEMBER cardpult_destruct(CardPultObject* self) { library.Destruct(Members(self)); }

CardPultObject* CARDPULT_MEMBER cardpult_assign(CardPultObject* self, const CardPultObject* other) {
  library.Assign(Members(self), reinterpret_cast<const cardpult::PultMembers*>(other));
  return self;
}

long CARDPULT_MEMBER cardpult_get_code(CardPultObject* self, unsigned char* key) {
  return library.GetCode(Members(self), key);
}

char* CARDPULT_MEMBER cardpult_get_device_name(CardPultObject* self, unsigned long index) {
  return library.GetDeviceName(Members(self), index);
}

long CARDPULT_MEMBER cardpult_select_device(CardPultObject* self, unsigned long index) {
  return library.SelectDevice(Members(self), index);
}

}  // extern "C"
