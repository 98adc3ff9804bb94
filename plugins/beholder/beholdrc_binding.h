// BeholdRC.dll, bound while beholder is loaded: its four entry points and the open card.
#pragma once

#include <cstdint>

namespace kavrel {

// Made when the plug-in is loaded; false when the library is absent or lacks an export.
bool bindBeholdRc();
// On an ordinary unload: UnInit once, then the library is released.
void releaseBeholdRc();

// Offers the cards to OpenCard from card 0 on; false when none opens.
bool openBeholderCard();
// The next code, or kNoBeholderKey.
int32_t readBeholderCode();

}  // namespace kavrel
