// What cardpult's Wine tests share: a fresh script of the stand-in capture cards, devices
// registered for one test, cardpult's virtual clock, cards set up as each family's driver answers,
// and the check, after every test, that no request broke its documented layout.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_devices.h"
#include "card_pult.h"

namespace wine_tests {

using capturecards::bit;
using capturecards::CardScript;
using capturecards::Control;
using capturecards::ObjectKind;

constexpr unsigned char kNoKey = 255;

// A card whose driver implements the given property sets (mask of capturecards::bit).
CardScript driverCard(uint32_t sets);
// An SAA713x card: the filter interface of its capture driver, no vendor property set.
CardScript saaCard();

class CardPultTest : public ::testing::Test {
 protected:
  CardPultTest();
  void TearDown() override;

  // The calls recorded with that name, in order.
  std::vector<capturecards::Call> calls(const char* what) const;
  // Get and Set calls of one property set, in order.
  std::vector<capturecards::Call> requests(capturecards::PropertySet set) const;
  // Forget what was recorded so far.
  void clearRecord();
  // References the stand-ins' objects still hold, by kind.
  LONG heldBy(ObjectKind kind) const;

  Control& cards;
  CardPultClock clock;
  CaptureDevices devices;
};

}  // namespace wine_tests
