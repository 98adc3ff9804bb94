// SAA713x cards (families 3 and 4): recognised by their filter interface unless a LifeView driver
// is installed, read through the GPIO pins of the SAA713x device-access server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cardpult_fixture.h"

namespace wine_tests {
namespace {

using namespace capturecards;

constexpr uint32_t pin(int n) { return 1u << n; }
constexpr uint32_t kFamily3Idle = pin(14);  // family 3: pin 14 high while no key is down
constexpr uint32_t kFamily4Idle = 0;        // family 4: pin 4 low while no key is down

class CardPultSaa713x : public CardPultTest {
 protected:
  // Each poll pulses pin 15 twice (before reading and after): the first pulse latches the
  // poll's frame, the second one the idle frame.
  void remote(const std::vector<uint32_t>& polls, uint32_t idle) {
    AccessServerScript& s = cards.server;
    s.pinFrameCount = 0;
    s.pulses = 0;
    for (uint32_t frame : polls) {
      s.pinFrames[s.pinFrameCount++] = frame;
      s.pinFrames[s.pinFrameCount++] = idle;
    }
  }
  // Pin operations since the record was cleared: "S" sync, "W15=1" write, "R14@25" read at ms.
  std::vector<std::string> pinOperations(int64_t since) const {
    std::vector<std::string> ops;
    for (int32_t i = 0; i < cards.callCount; ++i) {
      const Call& c = cards.calls[i];
      const std::string what = c.what;
      if (what == "SyncPins") ops.push_back("S");
      if (what == "WritePin") ops.push_back("W" + std::to_string(c.field[0]) + "=" + std::to_string(c.field[1]));
      if (what == "ReadPin") ops.push_back("R" + std::to_string(c.field[0]) + "@" + std::to_string(c.clock - since));
    }
    return ops;
  }
  // An SAA713x card at position 0 (also answering family 6) and a family 8 card at position 1.
  void plugIn(bool accessServer = true) {
    cards.cards[0] = saaCard();
    cards.cards[0].sets = bit(kF6);
    cards.cards[1] = driverCard(bit(kF8));
    devices.add(0, "SAA713x");
    devices.add(1, "Family eight");
    if (accessServer) devices.installAccessServer();
  }
};

TEST_F(CardPultSaa713x, Family3ReadsSixPinsWhilePin14IsLow) {
  plugIn();
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  EXPECT_EQ(3, p.members.card_family);
  remote({pin(8) | pin(10), kFamily3Idle, pin(8) | pin(9) | pin(10) | pin(11) | pin(12) | pin(13) | pin(14), 0},
         kFamily3Idle);
  clearRecord();
  clock.takePauses();
  const int64_t start = CardPultClock::now();
  EXPECT_EQ(5, p.key());
  EXPECT_EQ((std::vector<std::string>{"S", "W15=1", "W15=0", "R14@25", "R8@25", "R9@25", "R10@25", "R11@25",
                                      "R12@25", "R13@25", "S", "W15=1", "W15=0"}),
            pinOperations(start));
  EXPECT_EQ((std::vector<DWORD>{25}), clock.takePauses());
  EXPECT_EQ(kNoKey, p.key());
  EXPECT_EQ(kNoKey, p.key());  // pin 14 high: the code pins are not looked at
  EXPECT_EQ(0, p.key());
  p.destroy();
  EXPECT_EQ(0, cards.liveReferences());
}

TEST_F(CardPultSaa713x, Family4ReadsItsCodePinsWithAWaitAfterEachAndLooksThemUp) {
  plugIn();
  cards.server.chipId = 0x7133;
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  EXPECT_EQ(4, p.members.card_family);
  // 0x36 and 0x0D: pins 9, 8, 7, 6, 2 in bits 0 to 4, pin 3 in bit 5; pin 4 high for a key.
  const uint32_t code36 = pin(4) | pin(8) | pin(7) | pin(2) | pin(3);
  const uint32_t code0D = pin(4) | pin(9) | pin(7) | pin(6);
  remote({code36, code0D, pin(4), kFamily4Idle}, kFamily4Idle);
  clearRecord();
  clock.takePauses();
  const int64_t start = CardPultClock::now();
  EXPECT_EQ(0, p.key());
  EXPECT_EQ((std::vector<std::string>{"S", "W15=1", "W15=0", "R4@25", "R9@25", "R8@50", "R7@75", "R6@100", "R2@125",
                                      "R3@150", "S", "W15=1", "W15=0"}),
            pinOperations(start));
  EXPECT_EQ((std::vector<DWORD>{25, 25, 25, 25, 25, 25}), clock.takePauses());
  EXPECT_EQ(5, p.key());
  EXPECT_EQ(kNoKey, p.key());  // code 0x00 is in no table
  clock.takePauses();
  EXPECT_EQ(kNoKey, p.key());
  EXPECT_EQ((std::vector<DWORD>{25}), clock.takePauses());
}

TEST_F(CardPultSaa713x, OpensTheFirstDeviceOfTheServerAndHoldsItsFourInterfacesUntilReleased) {
  plugIn();
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  std::vector<std::string> steps;
  for (int32_t i = 0; i < cards.callCount; ++i) {
    const std::string what = cards.calls[i].what;
    if (what.rfind("Get", 0) == 0 && what != "Get") steps.push_back(what);
  }
  EXPECT_EQ((std::vector<std::string>{"GetDeviceCount", "GetDevice", "GetGpio", "GetAuxInterface", "GetChipId"}),
            steps);
  EXPECT_EQ(0u, calls("GetDevice").at(0).field[0]);
  for (ObjectKind kind : {ObjectKind::Server, ObjectKind::Device, ObjectKind::Gpio, ObjectKind::Aux})
    EXPECT_EQ(1, heldBy(kind)) << static_cast<char>(kind);
  ASSERT_EQ(0, p.select(1));  // another card: the server's objects go with the selection
  EXPECT_EQ(0, heldBy(ObjectKind::Server) + heldBy(ObjectKind::Device) + heldBy(ObjectKind::Gpio) +
                   heldBy(ObjectKind::Aux));
}

TEST_F(CardPultSaa713x, AnSaa7133CardDoesNotMakeTheNextSaa713xCardFamily4) {
  plugIn();
  cards.cards[1] = saaCard();
  cards.server.chipId = 0x7133;
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  EXPECT_EQ(4, p.members.card_family);
  cards.server.chipId = 0x7130;
  ASSERT_EQ(0, p.select(1));
  EXPECT_EQ(3, p.members.card_family);
  remote({pin(9)}, kFamily3Idle);
  EXPECT_EQ(2, p.key());
}

// The server's set-up failing at each step: the card is still of family 3 or 4, but every poll
// gives no key and the family number stays as the card selected before (family 8) left it.
struct ServerFailure {
  const char* name;
  bool installed;
  void (*fail)(AccessServerScript&);
};

const ServerFailure kServerFailures[] = {
    {"NotInstalled", false, [](AccessServerScript&) {}},
    {"CreationFails", true, [](AccessServerScript& s) { s.createResult = E_OUTOFMEMORY; }},
    {"DeviceCountFails", true, [](AccessServerScript& s) { s.deviceCountResult = E_FAIL; }},
    {"DeviceCountMinusOne", true, [](AccessServerScript& s) { s.deviceCount = -1; }},
    {"NoDevice", true, [](AccessServerScript& s) { s.deviceCount = 0; }},
    {"DeviceFails", true, [](AccessServerScript& s) { s.deviceResult = E_FAIL; }},
    {"GpioFails", true, [](AccessServerScript& s) { s.gpioResult = E_FAIL; }},
    {"AuxiliaryInterfaceFails", true, [](AccessServerScript& s) { s.auxResult = E_FAIL; }},
};

class CardPultServerFailure : public CardPultSaa713x, public ::testing::WithParamInterface<ServerFailure> {};

TEST_P(CardPultServerFailure, LeavesTheCardWithoutKeys) {
  plugIn(GetParam().installed);
  GetParam().fail(cards.server);
  remote({pin(8)}, kFamily3Idle);
  CardPult p;
  ASSERT_EQ(0, p.select(1));
  ASSERT_EQ(0, p.select(0));
  EXPECT_EQ(8, p.members.card_family);
  clearRecord();
  EXPECT_EQ(kNoKey, p.key());
  EXPECT_EQ(0, cards.callCount) << "the card was read: " << cards.calls[0].what;
  p.destroy();
  EXPECT_EQ(0, cards.liveReferences());
}

INSTANTIATE_TEST_SUITE_P(Steps, CardPultServerFailure, ::testing::ValuesIn(kServerFailures),
                         [](const ::testing::TestParamInfo<ServerFailure>& info) { return info.param.name; });

TEST_F(CardPultSaa713x, ChipIdentifierNotReadMeansFamily3) {
  plugIn();
  cards.server.chipId = 0x7133;
  cards.server.chipIdResult = E_FAIL;
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  EXPECT_EQ(3, p.members.card_family);
  remote({pin(9) | pin(13)}, kFamily3Idle);
  EXPECT_EQ(0x22, p.key());
}

// Which driver files make cardpult pass over SAA713x cards: only the first of lvtuner.sys and
// PhTvTune.sys that exists is looked at. The card also answers family 6, which it then becomes.
struct DriverFiles {
  const char* name;
  const char* lvtuner;   // stand-in file copied as lvtuner.sys, or null
  const char* phTvTune;  // as PhTvTune.sys, or null
  int family;
};

const DriverFiles kDriverFiles[] = {
    {"None", nullptr, nullptr, 3},
    {"LifeViewLvtuner", "lifeview_driver.sys", nullptr, 6},
    {"OtherLvtuner", "other_driver.sys", nullptr, 3},
    {"LifeViewPhTvTune", nullptr, "lifeview_driver.sys", 6},
    {"OtherPhTvTune", nullptr, "other_driver.sys", 3},
    {"OtherLvtunerHidesLifeViewPhTvTune", "other_driver.sys", "lifeview_driver.sys", 3},
    {"LifeViewLvtunerBesideOtherPhTvTune", "lifeview_driver.sys", "other_driver.sys", 6},
    {"LvtunerWithoutVersionHidesLifeViewPhTvTune", "capture_cards.dll", "lifeview_driver.sys", 3},
};

class CardPultLifeView : public CardPultSaa713x, public ::testing::WithParamInterface<DriverFiles> {};

TEST_P(CardPultLifeView, DriverDecidesWhetherSaa713xCardsAreRead) {
  std::unique_ptr<DriverFile> lvtuner, phTvTune;
  if (GetParam().lvtuner) lvtuner = std::make_unique<DriverFile>(GetParam().lvtuner, "lvtuner.sys");
  if (GetParam().phTvTune) phTvTune = std::make_unique<DriverFile>(GetParam().phTvTune, "PhTvTune.sys");
  plugIn();
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  EXPECT_EQ(GetParam().family, p.members.card_family);
}

INSTANTIATE_TEST_SUITE_P(Files, CardPultLifeView, ::testing::ValuesIn(kDriverFiles),
                         [](const ::testing::TestParamInfo<DriverFiles>& info) { return info.param.name; });

}  // namespace
}  // namespace wine_tests
