// The shared fixture of cardpult's Wine tests.
#include "cardpult_fixture.h"

namespace wine_tests {

CardScript driverCard(uint32_t sets) {
  CardScript card;
  card.sets = sets;
  return card;
}

CardScript saaCard() {
  CardScript card;
  card.saaFilter = true;
  return card;
}

CardPultTest::CardPultTest() : cards(captureCards()) {
  cards.clock = &CardPultClock::now;
}

void CardPultTest::TearDown() {
  for (int32_t i = 0; i < cards.faultCount; ++i) ADD_FAILURE() << "a driver would refuse: " << cards.faults[i];
  EXPECT_EQ(0, cards.droppedCalls);
}

std::vector<capturecards::Call> CardPultTest::calls(const char* what) const {
  std::vector<capturecards::Call> found;
  for (int32_t i = 0; i < cards.callCount; ++i)
    if (std::string(cards.calls[i].what) == what) found.push_back(cards.calls[i]);
  return found;
}

std::vector<capturecards::Call> CardPultTest::requests(capturecards::PropertySet set) const {
  std::vector<capturecards::Call> found;
  for (int32_t i = 0; i < cards.callCount; ++i) {
    const std::string what = cards.calls[i].what;
    if (cards.calls[i].set == set && (what == "Get" || what == "Set")) found.push_back(cards.calls[i]);
  }
  return found;
}

void CardPultTest::clearRecord() { cards.callCount = 0; }

LONG CardPultTest::heldBy(ObjectKind kind) const {
  LONG n = 0;
  for (int32_t i = 0; i < cards.objectCount; ++i)
    if (cards.objects[i].kind == kind) n += cards.objects[i].references;
  return n;
}

}  // namespace wine_tests
