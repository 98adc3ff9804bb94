// cardpult's six members called as the platform's own compiler calls them (x86: `this` in ECX,
// the callee pops its stack argument; x64: `this` in RCX, the argument in RDX, shadow space),
// keeping the registers that convention gives the caller; the constructor and the assignment give
// `this` back. The probe itself is first shown to notice each kind of fault.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cardpult_fixture.h"
#include "member_call_probe.h"
#include "sample_members.h"

namespace wine_tests {
namespace {

std::string registerNames(uint32_t bits) {
  std::string names;
  for (int i = 0; i < memberCallKeptRegisterCount; ++i)
    if (bits & (1u << i)) names += std::string(names.empty() ? "" : " ") + memberCallKeptRegisters[i];
  return names.empty() ? "none" : names;
}

// A caller may leave anything in the upper half of RDX when it passes a 32-bit index; on x86 this
// is 0.
constexpr uintptr_t kJunkAbove32Bits = static_cast<uintptr_t>(0xDEADBEEF00000000ull);

template <typename Function>
const void* address(Function function) {
  return reinterpret_cast<const void*>(function);
}

TEST(MemberCallProbe, ReportsEachFaultOfASampleMember) {
  char self[16];
  for (int i = 0; i < sampleMemberCount; ++i) {
    const SampleMember& sample = sampleMembers[i];
    SCOPED_TRACE(sample.conduct);
    MemberCallOutcome outcome{};
    callMember(sample.function, self, 1, 0x1234, &outcome);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(self) + 0x1234, outcome.result);
    EXPECT_EQ(sample.stackLeft, outcome.stackLeft);
    EXPECT_EQ(registerNames(sample.registersChanged), registerNames(outcome.keptRegistersChanged));
  }
}

class CardPultAbi : public CardPultTest {
 protected:
  uintptr_t call(const void* member, void* self) { return check(member, self, 0, 0); }
  uintptr_t call(const void* member, void* self, uintptr_t argument) { return check(member, self, 1, argument); }
  // A `long` result fills only EAX: the upper half of RAX is the callee's.
  int32_t callForLong(const void* member, void* self, uintptr_t argument) {
    return static_cast<int32_t>(call(member, self, argument));
  }

 private:
  uintptr_t check(const void* member, void* self, int argumentCount, uintptr_t argument) {
    MemberCallOutcome outcome{};
    callMember(member, self, argumentCount, argument, &outcome);
    EXPECT_EQ(0, outcome.stackLeft) << "bytes left on the stack";
    EXPECT_EQ("none", registerNames(outcome.keptRegistersChanged)) << "registers the callee must keep changed";
    return outcome.result;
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
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&object), call(address(m.construct), &object));
  EXPECT_EQ(0, object.thinning);
  EXPECT_EQ(0, object.card_family);

  const uintptr_t name = call(address(m.getDeviceName), &object, kJunkAbove32Bits | 0);
  ASSERT_NE(0u, name);
  EXPECT_STREQ("Tuner", reinterpret_cast<const char*>(name));
  EXPECT_EQ(0u, call(address(m.getDeviceName), &object, kJunkAbove32Bits | 1));

  EXPECT_EQ(259, callForLong(address(m.selectDevice), &object, kJunkAbove32Bits | 1));
  EXPECT_EQ(0, callForLong(address(m.selectDevice), &object, kJunkAbove32Bits | 0));
  EXPECT_EQ(6, object.card_family);

  unsigned char key = 0xAA;
  EXPECT_EQ(0, callForLong(address(m.getCode), &object, reinterpret_cast<uintptr_t>(&key)));
  EXPECT_EQ(0, key);

  std::memset(&other, 0x33, sizeof other);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&other), call(address(m.assign), &other, reinterpret_cast<uintptr_t>(&object)));
  EXPECT_EQ(0, other.thinning);
  EXPECT_EQ(6, other.card_family);

  call(address(m.destruct), &object);
  EXPECT_EQ(0, cards.liveReferences());
}

}  // namespace
}  // namespace wine_tests
