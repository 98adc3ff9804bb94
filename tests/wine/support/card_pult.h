// cardpult.dll from dist/ as a client of the platform's own C++ compiler uses it: the exported
// class's members found by their decorated names and called as that compiler calls them (on x86
// with `this` in ECX); and its Sleep on a virtual clock, so the waits of a reading are checked
// exactly and cost nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "card_pult_abi.h"
#include "import_patch.h"

namespace wine_tests {

struct CardPultMembers {
  using Construct = CardPultObject*(CARDPULT_CALL*)(CardPultObject*);
  using Destruct = void(CARDPULT_CALL*)(CardPultObject*);
  using Assign = CardPultObject*(CARDPULT_CALL*)(CardPultObject*, const CardPultObject*);
  using GetCode = long(CARDPULT_CALL*)(CardPultObject*, unsigned char*);
  using GetDeviceName = char*(CARDPULT_CALL*)(CardPultObject*, unsigned long);
  using SelectDevice = long(CARDPULT_CALL*)(CardPultObject*, unsigned long);

  HMODULE module = nullptr;
  Construct construct = nullptr;
  Destruct destruct = nullptr;
  Assign assign = nullptr;
  GetCode getCode = nullptr;
  GetDeviceName getDeviceName = nullptr;
  SelectDevice selectDevice = nullptr;
};

// Loaded once for the process, as vistar would link it.
const CardPultMembers& cardPult();

// One CCardPult object, constructed in place.
class CardPult {
 public:
  CardPult() { cardPult().construct(&members); }
  ~CardPult() { destroy(); }
  CardPult(const CardPult&) = delete;
  CardPult& operator=(const CardPult& other) {
    cardPult().assign(&members, &other.members);
    return *this;
  }

  void destroy() {
    if (alive_) cardPult().destruct(&members);
    alive_ = false;
  }
  long select(unsigned long index) { return cardPult().selectDevice(&members, index); }
  char* name(unsigned long index) { return cardPult().getDeviceName(&members, index); }
  // One poll: the key byte written (the byte is poisoned first, so a missing write shows).
  int key();

  CardPultObject members{};

 private:
  bool alive_ = true;
};

// cardpult's Sleep on a clock that only its waits move.
class CardPultClock {
 public:
  CardPultClock();
  ~CardPultClock();
  CardPultClock(const CardPultClock&) = delete;
  CardPultClock& operator=(const CardPultClock&) = delete;

  static int64_t now();  // ms since the clock was made
  // Every wait asked for since the last take, in ms.
  std::vector<DWORD> takePauses();

 private:
  static void WINAPI sleep(DWORD milliseconds);
  serialline::ImportPatch patch_;
};

}  // namespace wine_tests
