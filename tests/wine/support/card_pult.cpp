// Loading cardpult by its decorated names, and its virtual clock.
#include "card_pult.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "plugin_library.h"

namespace wine_tests {
namespace {

template <typename Function>
Function member(HMODULE module, const char* decoratedName) {
  void* address = reinterpret_cast<void*>(GetProcAddress(module, decoratedName));
  if (!address) {
    ADD_FAILURE() << "cardpult.dll does not export " << decoratedName;
    std::abort();
  }
  return reinterpret_cast<Function>(address);
}

int64_t clockNow = 0;
std::vector<DWORD> pauses;

}  // namespace

const CardPultMembers& cardPult() {
  static const CardPultMembers members = [] {
    CardPultMembers m;
    m.module = LoadLibraryA(distPath("cardpult.dll").c_str());
    if (!m.module) {
      ADD_FAILURE() << "cannot load " << distPath("cardpult.dll") << ": error " << GetLastError();
      std::abort();
    }
    m.construct = member<CardPultMembers::Construct>(m.module, "??0CCardPult@@QAE@XZ");
    m.destruct = member<CardPultMembers::Destruct>(m.module, "??1CCardPult@@QAE@XZ");
    m.assign = member<CardPultMembers::Assign>(m.module, "??4CCardPult@@QAEAAV0@ABV0@@Z");
    m.getCode = member<CardPultMembers::GetCode>(m.module, "?GetCode@CCardPult@@QAEJPAE@Z");
    m.getDeviceName = member<CardPultMembers::GetDeviceName>(m.module, "?GetDeviceName@CCardPult@@QAEPADK@Z");
    m.selectDevice = member<CardPultMembers::SelectDevice>(m.module, "?SelectDevice@CCardPult@@QAEJK@Z");
    return m;
  }();
  return members;
}

int CardPult::key() {
  unsigned char key = 0xAA;
  EXPECT_EQ(0, cardPult().getCode(&members, &key));
  return key;
}

CardPultClock::CardPultClock() {
  clockNow = 0;
  pauses.clear();
  if (!patch_.replace(cardPult().module, "Sleep", reinterpret_cast<void*>(&sleep)))
    ADD_FAILURE() << "cardpult.dll does not import Sleep";
}

CardPultClock::~CardPultClock() { patch_.restore(); }

int64_t CardPultClock::now() { return clockNow; }

std::vector<DWORD> CardPultClock::takePauses() {
  std::vector<DWORD> taken;
  taken.swap(pauses);
  return taken;
}

void WINAPI CardPultClock::sleep(DWORD milliseconds) {
  pauses.push_back(milliseconds);
  clockNow += milliseconds;
}

}  // namespace wine_tests
