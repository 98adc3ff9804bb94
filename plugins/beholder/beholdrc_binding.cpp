// BeholdRC.dll, bound while beholder is loaded.
#include "beholdrc_binding.h"

#include <windows.h>

#include "beholder_poll.h"
#include "vendor_library.h"

namespace kavrel {
namespace {

using GetCardCountFunction = int32_t(__cdecl*)();
using OpenCardFunction = int32_t(__cdecl*)(int32_t card);
using GetRemoteCodeFunction = int32_t(__cdecl*)();
using UnInitFunction = int32_t(__cdecl*)();

struct BeholdRc {
  HMODULE module = nullptr;
  GetCardCountFunction getCardCount = nullptr;
  OpenCardFunction openCard = nullptr;
  GetRemoteCodeFunction getRemoteCode = nullptr;
  UnInitFunction unInit = nullptr;
  bool cardOpen = false;
};

BeholdRc library;

template <typename Function>
bool bind(Function& entry, const char* name) {
  entry = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library.module, name)));
  return entry != nullptr;
}

}  // namespace

bool bindBeholdRc() {
  library = BeholdRc{};
  library.module = loadVendorLibrary("BeholdRC.dll");
  if (!library.module) return false;
  if (bind(library.getCardCount, "GetCardCount") && bind(library.openCard, "OpenCard") &&
      bind(library.getRemoteCode, "GetRemoteCode") && bind(library.unInit, "UnInit"))
    return true;
  FreeLibrary(library.module);
  library = BeholdRc{};
  return false;
}

void releaseBeholdRc() {
  if (!library.module) return;
  library.unInit();
  FreeLibrary(library.module);
  library = BeholdRc{};
}

bool openBeholderCard() {
  library.cardOpen = false;
  if (!library.module) return false;
  const int32_t cards = library.getCardCount();
  for (int32_t card = 0; card < cards; ++card) {
    if (library.openCard(card) != 0) {
      library.cardOpen = true;
      return true;
    }
  }
  return false;
}

int32_t readBeholderCode() {
  if (!library.module || !library.cardOpen) return kNoBeholderKey;
  return beholderKeyCode(library.getRemoteCode());
}

}  // namespace kavrel
