// cardpult's six members called as the platform's own compiler calls them: `this` in ECX, the
// callee pops its stack argument and keeps EBX, ESI, EDI and EBP; the constructor and the
// assignment give `this` back in EAX.
#include <gtest/gtest.h>

#include <cstring>

#include "cardpult_fixture.h"
#include "thiscall_probe.h"

namespace wine_tests {
namespace {

class CardPultAbi : public CardPultTest {
 protected:
  ThiscallOutcome call(const void* member, void* self, int argumentCount = 0, uint32_t argument = 0) {
    ThiscallOutcome outcome{};
    thiscallProbe(member, self, argumentCount, argument, &outcome);
    EXPECT_EQ(0, outcome.stackLeft) << "bytes left on the stack";
    EXPECT_EQ(0u, outcome.keptRegistersChanged) << std::hex << "registers the callee must keep changed: "
                                                << outcome.keptRegistersChanged;
    return outcome;
  }
};

TEST_F(CardPultAbi, EveryMemberKeepsTheCallingConventionOfThePlatformsCompiler) {
  cards.cards[0] = driverCard(bit(capturecards::kF6));
  cards.cards[0].script({0x11});
  devices.add(0, "Tuner");
  const CardPultMembers& m = cardPult();

  CardPultObject object{}, other{};
  std::memset(&object, 0x77, sizeof object);
  SCOPED_TRACE("constructor");
  EXPECT_EQ(reinterpret_cast<uint32_t>(&object), call(reinterpret_cast<const void*>(m.construct), &object).eax);
  EXPECT_EQ(0, object.thinning);
  EXPECT_EQ(0, object.card_family);

  const ThiscallOutcome name = call(reinterpret_cast<const void*>(m.getDeviceName), &object, 1, 0);
  ASSERT_NE(0u, name.eax);
  EXPECT_STREQ("Tuner", reinterpret_cast<const char*>(name.eax));
  EXPECT_EQ(0u, call(reinterpret_cast<const void*>(m.getDeviceName), &object, 1, 1).eax);

  EXPECT_EQ(259u, call(reinterpret_cast<const void*>(m.selectDevice), &object, 1, 1).eax);
  EXPECT_EQ(0u, call(reinterpret_cast<const void*>(m.selectDevice), &object, 1, 0).eax);
  EXPECT_EQ(6, object.card_family);

  unsigned char key = 0xAA;
  EXPECT_EQ(0u, call(reinterpret_cast<const void*>(m.getCode), &object, 1, reinterpret_cast<uint32_t>(&key)).eax);
  EXPECT_EQ(0, key);

  std::memset(&other, 0x33, sizeof other);
  EXPECT_EQ(reinterpret_cast<uint32_t>(&other),
            call(reinterpret_cast<const void*>(m.assign), &other, 1, reinterpret_cast<uint32_t>(&object)).eax);
  EXPECT_EQ(0, other.thinning);
  EXPECT_EQ(6, other.card_family);

  call(reinterpret_cast<const void*>(m.destruct), &object);
  EXPECT_EQ(0, cards.liveReferences());
}

}  // namespace
}  // namespace wine_tests
