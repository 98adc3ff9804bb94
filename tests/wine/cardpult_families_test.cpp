// Card families on property sets (1, 2, 6, 7, 8): which family a card is taken for, and how its
// driver's answers become key codes, with the waits of a reading on cardpult's virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cardpult_fixture.h"

namespace wine_tests {
namespace {

using namespace capturecards;

class CardPultFamilies : public CardPultTest {
 protected:
  // One device of card 0, selected; the family number it left.
  int select(const CardScript& card) {
    cards.cards[0] = card;
    devices.add(0, "Tuner");
    pult = std::make_unique<CardPult>();
    EXPECT_EQ(0, pult->select(0));
    clock.takePauses();
    clearRecord();
    return pult->members.card_family;
  }
  // The keys of successive polls.
  std::vector<int> poll(int polls) {
    std::vector<int> keys;
    for (int i = 0; i < polls; ++i) keys.push_back(pult->key());
    return keys;
  }

  std::unique_ptr<CardPult> pult;
};

struct RecognitionCase {
  const char* name;
  CardScript (*card)();
  int family;
};

const RecognitionCase kRecognitions[] = {
    {"BitFieldQueryOnly", [] { return driverCard(bit(kF1)); }, 1},
    {"BitFieldRequest", [] { return driverCard(bit(kF2)); }, 2},
    {"BothBitFieldSetsIsFamily2", [] { return driverCard(bit(kF1) | bit(kF2)); }, 2},
    {"RefusedRegisterSetUpSkipsFamily1",
     [] {
       CardScript c = driverCard(bit(kF1) | bit(kF2) | bit(kF6));
       c.refusedRegisterWrite = 0x118;
       return c;
     },
     6},
    {"ByteRequestBeforeSingleValues", [] { return driverCard(bit(kF6) | bit(kF7)); }, 6},
    {"RefusedByteRequest",
     [] {
       CardScript c = driverCard(bit(kF6) | bit(kF8));
       c.getResults[kF6] = S_FALSE;
       return c;
     },
     8},
    {"Family7BeforeFamily8", [] { return driverCard(bit(kF7) | bit(kF8)); }, 7},
    {"Family7WhateverItsSupportFlags",
     [] {
       CardScript c = driverCard(bit(kF7));
       c.answer(kF7, 0, S_FALSE, 0);
       return c;
     },
     7},
    {"Family8", [] { return driverCard(bit(kF8)); }, 8},
    {"Family8NeedsSetSupport",
     [] {
       CardScript c = driverCard(bit(kF8));
       c.answer(kF8, 1, S_OK, 1);
       return c;
     },
     0},
    {"Family5TestWithoutConexantDevice", [] { return driverCard(bit(kF5) | bit(kF7)); }, 7},
    {"NoVendorSet", [] { return driverCard(0); }, 0},
};

class CardPultRecognition : public CardPultFamilies, public ::testing::WithParamInterface<RecognitionCase> {};

// A card no family takes leaves the family number of the last card recognised (here a family 8
// card selected first) and holds nothing.
TEST_P(CardPultRecognition, TakesTheFirstFamilyThatAnswers) {
  cards.cards[0] = GetParam().card();
  cards.cards[1] = driverCard(bit(kF8));
  devices.add(0, "Tuner");
  devices.add(1, "Family eight");
  CardPult p;
  ASSERT_EQ(0, p.select(1));
  ASSERT_EQ(0, p.select(0));
  if (GetParam().family == 0) {
    EXPECT_EQ(8, p.members.card_family);
    EXPECT_EQ(0, cards.liveReferences());
  } else {
    EXPECT_EQ(GetParam().family, p.members.card_family);
    EXPECT_GT(heldBy(ObjectKind::Filter), 0);
  }
  p.destroy();
  EXPECT_EQ(0, cards.liveReferences());
}

INSTANTIATE_TEST_SUITE_P(Cards, CardPultRecognition, ::testing::ValuesIn(kRecognitions),
                         [](const ::testing::TestParamInfo<RecognitionCase>& info) { return info.param.name; });

TEST_F(CardPultFamilies, Family8IsToldOneWhenRecognised) {
  cards.cards[0] = driverCard(bit(kF8));
  devices.add(0, "Tuner");
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  const auto sets = requests(kF8);
  ASSERT_EQ(1u, sets.size());
  EXPECT_STREQ("Set", sets[0].what);
  EXPECT_EQ(1u, sets[0].id);
  EXPECT_EQ(1u, sets[0].field[0]);
}

TEST_F(CardPultFamilies, Family2SetsUpFourRegistersAfterItsProbe) {
  cards.cards[0] = driverCard(bit(kF2));
  devices.add(0, "Tuner");
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  // Registers hold 0x5A5A5A5A until written: each write shows its and-mask and or-mask.
  std::vector<std::pair<uint32_t, uint32_t>> writes;
  for (const Call& c : requests(kF2))
    if (c.id == 3 && c.field[0] == 0x31000002) writes.push_back({c.field[1], c.field[2]});
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {0x200, 0x001A501A},  // the probe's first step
      {0x11C, 0x005A5A5A}, {0x10C, 0x5A5A5A5E}, {0x118, 0x801F}, {0x200, 0x001A501A}};
  EXPECT_EQ(expected, writes);
}

// Family 2's GPIO word per poll: bit 14 clear while a key is down, the code in bits 8 to 13.
TEST_F(CardPultFamilies, Family2ReadsTheCodeOnlyWhileTheKeyBitIsClear) {
  CardScript card = driverCard(bit(kF2));
  card.script({0x4000, 0x0500, 0x4500, 0x3F00, 0x2A00, 0x0000});
  ASSERT_EQ(2, select(card));
  EXPECT_EQ((std::vector<int>{5, kNoKey, kNoKey, 0x2A, 0}), poll(5));
  EXPECT_EQ((std::vector<DWORD>{25, 25, 25, 25, 25}), clock.takePauses());
}

TEST_F(CardPultFamilies, Family2PollWritesTheStrobeThenReadsTheKeyBitThenTheCode) {
  CardScript card = driverCard(bit(kF2));
  card.script({0x4000, 0x0900});
  ASSERT_EQ(2, select(card));
  EXPECT_EQ(9, pult->key());
  std::vector<std::vector<uint32_t>> bitFields;
  for (const Call& c : requests(kF2))
    if (c.id == 1) bitFields.push_back({c.field[0], c.field[1], c.field[2], c.field[3]});
  const std::vector<std::vector<uint32_t>> expected = {
      {4, 1, 15, 15}, {0x10000004, 0, 14, 14}, {0x10000004, 0, 0, 23}};
  EXPECT_EQ(expected, bitFields);
}

TEST_F(CardPultFamilies, Family2ThinningSwitchIsTakenFromTheObjectOnEveryPoll) {
  CardScript card = driverCard(bit(kF2));
  card.script({0x4000, 0x0500, 0x1800, 0x1800, 0x1800, 0x1800, 0x1800, 0x1800, 0x1800, 0x1800});
  ASSERT_EQ(2, select(card));
  pult->members.thinning = 1;  // no member sets it; the client's object holds it
  EXPECT_EQ((std::vector<int>{5, kNoKey, kNoKey, kNoKey, 24, kNoKey, kNoKey, kNoKey, 24}), poll(9));
}

TEST_F(CardPultFamilies, Family1TakesTheCodeFromTheQueriedField) {
  CardScript card = driverCard(bit(kF1));
  card.script({0x0500, 0x3F00, 0x0000, 0x2500});
  ASSERT_EQ(1, select(card));
  EXPECT_EQ((std::vector<int>{kNoKey, 0, 0x25}), poll(3));  // the classification read 0x0500
  const auto queries = requests(kF1);  // a fresh query per poll: Set, then Get
  ASSERT_EQ(6u, queries.size());
  for (size_t i = 0; i < queries.size(); ++i) EXPECT_STREQ(i % 2 ? "Get" : "Set", queries[i].what);
  EXPECT_TRUE(clock.takePauses().empty());
  cards.cards[0].getResults[kF1] = E_FAIL;
  EXPECT_EQ(kNoKey, pult->key());
}

TEST_F(CardPultFamilies, Family6ReadsAgainAfter100MsWhenBit7IsSet) {
  CardScript card = driverCard(bit(kF6));
  card.script({0x00, 0x11, 0x6F, 0x80, 0x04, 0x85, 0xFF});
  ASSERT_EQ(6, select(card));
  EXPECT_EQ((std::vector<int>{0, 19}), poll(2));
  EXPECT_TRUE(clock.takePauses().empty());
  EXPECT_EQ(1, pult->key());  // 0x80, then 0x04 100 ms later
  EXPECT_EQ((std::vector<DWORD>{100}), clock.takePauses());
  EXPECT_EQ(kNoKey, pult->key());  // 0x85, then 0xFF
  EXPECT_EQ((std::vector<DWORD>{100}), clock.takePauses());
  for (const Call& c : requests(kF6)) {
    EXPECT_EQ(0xF4u, c.field[0]);
    EXPECT_EQ(1u, c.field[1]);
  }
}

TEST_F(CardPultFamilies, Family7SuppressesTheLastValueWithBit31AndForgetsIt) {
  CardScript card = driverCard(bit(kF7));
  card.script({0x11, 0x80000011, 0x80000011, 0x80000011, 0x00, 0x00000000});
  ASSERT_EQ(7, select(card));
  EXPECT_EQ((std::vector<int>{0, kNoKey, 0, kNoKey, kNoKey}), poll(5));
  // Every poll: property 8 set to 0, property 9 read, property 8 set to 1.
  const auto r = requests(kF7);
  ASSERT_EQ(15u, r.size());
  for (size_t i = 0; i < r.size(); i += 3) {
    EXPECT_STREQ("Set", r[i].what);
    EXPECT_EQ(8u, r[i].id);
    EXPECT_EQ(0u, r[i].field[0]);
    EXPECT_STREQ("Get", r[i + 1].what);
    EXPECT_EQ(9u, r[i + 1].id);
    EXPECT_EQ(0u, r[i + 1].field[0]);
    EXPECT_STREQ("Set", r[i + 2].what);
    EXPECT_EQ(1u, r[i + 2].field[0]);
  }
}

TEST_F(CardPultFamilies, Family8RepeatsTheHeldKeyFromTheSecondNegativeReading) {
  CardScript card = driverCard(bit(kF8));
  card.script({0x11, 0xFFFFFFFF, 0xFFFFFFFF, 0x00, 0xFFFFFFFF, 0x6F, 0x80});
  ASSERT_EQ(8, select(card));
  EXPECT_EQ((std::vector<int>{0, kNoKey, 0, kNoKey, 0, kNoKey, 19}), poll(7));
  std::vector<uint32_t> writes;
  for (const Call& c : requests(kF8))
    if (std::string(c.what) == "Set") writes.push_back(c.id << 8 | c.field[0]);
  EXPECT_EQ((std::vector<uint32_t>{0x103, 0x103, 0x103}), writes);
}

}  // namespace
}  // namespace wine_tests
