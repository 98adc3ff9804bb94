// Loading cardpult by its decorated names, and its virtual clock.
#include "card_pult.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "card_pult_names.h"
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
    const cardpult_names::MemberNames& names = cardpult_names::kThisBuild;
    m.module = LoadLibraryA(distPath("cardpult.dll").c_str());
    if (!m.module) {
      ADD_FAILURE() << "cannot load " << distPath("cardpult.dll") << ": error " << GetLastError();
      std::abort();
    }
    m.construct = member<CardPultMembers::Construct>(m.module, names.constructor);
    m.destruct = member<CardPultMembers::Destruct>(m.module, names.destructor);
    m.assign = member<CardPultMembers::Assign>(m.module, names.assign);
    m.getCode = member<CardPultMembers::GetCode>(m.module, names.getCode);
    m.getDeviceName = member<CardPultMembers::GetDeviceName>(m.module, names.getDeviceName);
    m.selectDevice = member<CardPultMembers::SelectDevice>(m.module, names.selectDevice);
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
