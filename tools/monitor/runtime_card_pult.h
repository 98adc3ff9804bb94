// cardpult.dll loaded at run time, so that the monitor starts without it: the exported class's
// members found by their decorated names and called as the library's own compiler calls them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "card_pult_abi.h"

namespace monitor {

class RuntimeCardPult {
 public:
  RuntimeCardPult() = default;
  RuntimeCardPult(const RuntimeCardPult&) = delete;
  RuntimeCardPult& operator=(const RuntimeCardPult&) = delete;

  // Loads cardpult.dll from Windows' usual places and constructs one object (which lists the
  // capture devices); false, with what went wrong in error, when it cannot.
  bool open(std::string& error);

  char* deviceName(uint32_t index) { return getDeviceName_(&object_, index); }
  long select(uint32_t index) { return selectDevice_(&object_, index); }
  long getCode(unsigned char* key) { return getCode_(&object_, key); }
  // The family number the last selection with a valid index left in the object.
  int32_t family() const { return object_.card_family; }

 private:
  using Construct = CardPultObject*(CARDPULT_CALL*)(CardPultObject*);
  using GetDeviceName = char*(CARDPULT_CALL*)(CardPultObject*, unsigned long);
  using SelectDevice = long(CARDPULT_CALL*)(CardPultObject*, unsigned long);
  using GetCode = long(CARDPULT_CALL*)(CardPultObject*, unsigned char*);

  // Never destroyed nor unloaded: cardpult's state lives as long as the process, as in vistar.
  CardPultObject object_{};
  GetDeviceName getDeviceName_ = nullptr;
  SelectDevice selectDevice_ = nullptr;
  GetCode getCode_ = nullptr;
};

}  // namespace monitor
