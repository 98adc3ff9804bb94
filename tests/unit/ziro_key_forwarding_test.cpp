// What the utility's copy of ziro forwards of a key: the low words of its arguments.
#include <gtest/gtest.h>

#include "key_forwarding.h"

namespace {

TEST(ZiroKeyForward, OnlyAKeyStateWithANonZeroLowWordForwardsAndOnlyTheCodesLowWordTravels) {
  const struct {
    uint32_t code, state;
    bool forward;
    uint32_t wParam;
  } cases[] = {
      {0x25, 1, true, 0x25},
      {0x25, 0, false, 0x25},
      {0x25, 0x10000, false, 0x25},
      {0x25, 0x10001, true, 0x25},
      {0x12345, 1, true, 0x2345},
      {0xFFFF, 0xFFFF, true, 0xFFFF},
      {0xFFFF0000, 2, true, 0},
  };
  for (const auto& c : cases) {
    const ziro::KeyForward key = ziro::keyForward(c.code, c.state);
    EXPECT_EQ(key.forward, c.forward) << std::hex << c.code << " " << c.state;
    if (c.forward) {
      EXPECT_EQ(key.wParam, c.wParam) << std::hex << c.code;
    }
  }
}

TEST(ZiroKeyForward, TheWantedKeysAreBitsZeroAndTwoToTwenty) {
  for (int bit = 0; bit < 32; ++bit)
    EXPECT_EQ((ziro::kWantedKeys >> bit) & 1u, (bit == 0 || (bit >= 2 && bit <= 20)) ? 1u : 0u) << "bit " << bit;
}

}  // namespace
