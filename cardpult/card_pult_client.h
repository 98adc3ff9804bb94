// CCardPult as a client in this tree sees it: the exported class, called through its decorated
// names. The object is the library's two members; everything else is the library's own state.
#pragma once

#include "card_pult_abi.h"

class CCardPult {
 public:
  CCardPult() { cardpult_construct(&members_); }
  ~CCardPult() { cardpult_destruct(&members_); }
  CCardPult& operator=(const CCardPult& other) {
    cardpult_assign(&members_, &other.members_);
    return *this;
  }
  CCardPult(const CCardPult&) = delete;

  long GetCode(unsigned char* key) { return cardpult_get_code(&members_, key); }
  char* GetDeviceName(unsigned long index) { return cardpult_get_device_name(&members_, index); }
  long SelectDevice(unsigned long index) { return cardpult_select_device(&members_, index); }

  // The family number the last selection with a valid index left; no member returns it.
  int32_t CardFamily() const { return members_.card_family; }

 private:
  CardPultObject members_;
};

static_assert(sizeof(CCardPult) == 8, "the exported class is two 32-bit members");
