// The capture-device list and the selection through real DirectShow enumeration: positions,
// names, the 260-device limit, two objects on one library state, and what a selection holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cardpult_fixture.h"

namespace wine_tests {
namespace {

using capturecards::kF6;
using capturecards::kF7;

class CardPultList : public CardPultTest {};

TEST_F(CardPultList, NoCaptureDeviceGivesAnEmptyListAndNothingToSelect) {
  CardPult pult;
  EXPECT_EQ(nullptr, pult.name(0));
  EXPECT_EQ(259, pult.select(0));
  EXPECT_EQ(kNoKey, pult.key());
  EXPECT_EQ(0, pult.members.card_family);
}

TEST_F(CardPultList, DeviceWithoutANameKeepsItsPositionAndPushesTheLastOneOutOfReach) {
  cards.cards[1] = driverCard(bit(kF6));
  devices.add(0, "First");
  devices.addUnnamed(1);
  devices.add(0, "Third");
  CardPult pult;
  ASSERT_NE(nullptr, pult.name(0));
  EXPECT_STREQ("First", pult.name(0));
  ASSERT_NE(nullptr, pult.name(1));
  EXPECT_STREQ("", pult.name(1));  // the unnamed device's slot, counted for "Third"
  EXPECT_EQ(nullptr, pult.name(2));

  EXPECT_EQ(0, pult.select(1));  // position 1 is the unnamed device, a family 6 card
  EXPECT_EQ(6, pult.members.card_family);
  EXPECT_EQ(259, pult.select(2));
  EXPECT_EQ(6, pult.members.card_family);
}

TEST_F(CardPultList, LongNameIsCutTo259Bytes) {
  const std::string name = "Capture " + std::string(300, 'x');
  devices.add(0, name.c_str());
  CardPult pult;
  ASSERT_NE(nullptr, pult.name(0));
  EXPECT_EQ(name.substr(0, 259), pult.name(0));
}

TEST_F(CardPultList, NamesAreInTheSystemCodePage) {
  const wchar_t* name = L"\u0422\u044e\u043d\u0435\u0440 caf\u00e9";
  devices.add(0, name);
  char expected[64] = {};
  WideCharToMultiByte(CP_ACP, 0, name, -1, expected, sizeof expected, nullptr, nullptr);
  CardPult pult;
  ASSERT_NE(nullptr, pult.name(0));
  EXPECT_STREQ(expected, pult.name(0));
}

TEST_F(CardPultList, AtMost260DevicesAreListedAndTheLastListedCanBeSelected) {
  cards.cards[1] = driverCard(bit(kF7));
  for (int i = 0; i < 261; ++i) devices.add(i == 259 ? 1 : 0, ("Card " + std::to_string(i)).c_str());
  CardPult pult;
  ASSERT_NE(nullptr, pult.name(259));
  EXPECT_STREQ("Card 259", pult.name(259));
  EXPECT_EQ(nullptr, pult.name(260));
  EXPECT_EQ(259, pult.select(260));
  EXPECT_EQ(0, pult.select(259));
  EXPECT_EQ(7, pult.members.card_family);
  EXPECT_EQ(1, cards.created(ObjectKind::Filter));
  EXPECT_EQ(259, cards.objects[0].position);
}

TEST_F(CardPultList, TwoObjectsShareTheListAndTheSelection) {
  cards.cards[0] = driverCard(bit(kF6));
  cards.cards[0].script({0x11});
  devices.add(0, "Shared");
  CardPult first;
  char* name = first.name(0);
  ASSERT_NE(nullptr, name);
  name[0] = 's';  // a client may write into the names, as vistar upper-cases them

  CardPult second;
  EXPECT_STREQ("Shared", name);  // refilled by the second construction
  EXPECT_EQ(name, second.name(0));
  EXPECT_EQ(0, second.select(0));
  EXPECT_EQ(0, first.key());  // the first object reads the card the second selected

  CardPult third;  // a construction keeps the selection
  EXPECT_EQ(0, first.key());
  third.destroy();  // a destruction ends it for every object
  EXPECT_EQ(kNoKey, first.key());
  EXPECT_EQ(kNoKey, second.key());
  EXPECT_EQ(0, cards.liveReferences());
}

TEST_F(CardPultList, CopyAssignmentCopiesTheMembersAndReadsTheSameCard) {
  cards.cards[0] = driverCard(bit(kF6));
  cards.cards[0].script({0x00, 0x11, 0x04});  // the first read is the family 6 test's
  devices.add(0, "Tuner");
  CardPult selected;
  ASSERT_EQ(0, selected.select(0));
  selected.members.thinning = 5;
  CardPult copy;
  copy = selected;
  EXPECT_EQ(5, copy.members.thinning);
  EXPECT_EQ(6, copy.members.card_family);
  EXPECT_EQ(0, selected.key());
  EXPECT_EQ(1, copy.key());
}

// What SelectDevice returns and leaves behind, by cause. Position 0 is a family 6 card, selected
// first so that the family number is known; the case arranges the devices after it and selects one.
struct SelectionCase {
  const char* name;
  void (*arrange)(Control&, CaptureDevices&);
  void (*afterListing)(CaptureDevices&);
  unsigned long index;
  long result;
};

const SelectionCase kSelections[] = {
    {"NoPropertySetInterface",
     [](Control& c, CaptureDevices& d) {
       c.cards[1].propertySet = false;
       d.add(1, "Plain");
     },
     nullptr, 1, E_NOINTERFACE},
    {"UnrecognisedCard", [](Control&, CaptureDevices& d) { d.add(1, "Unknown"); }, nullptr, 1, S_OK},
    {"CannotBeBound",
     [](Control& c, CaptureDevices& d) {
       c.cards[1].createResult = E_OUTOFMEMORY;
       d.add(1, "Broken");
     },
     nullptr, 1, E_FAIL},
    {"UnpluggedSinceListing",
     [](Control&, CaptureDevices& d) {
       d.add(1, "Gone");
       d.add(1, "Stays");
     },
     [](CaptureDevices& d) { d.remove(2); }, 2, E_FAIL},
    {"CategoryEmptiedSinceListing", [](Control&, CaptureDevices& d) { d.add(1, "Gone"); },
     [](CaptureDevices& d) {
       d.remove(0);
       d.remove(1);
     },
     1, S_FALSE},
};

class CardPultSelection : public CardPultTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(CardPultSelection, KeepsTheLastFamilyNumberAndHoldsNothingWithoutAFamily) {
  const SelectionCase& c = GetParam();
  cards.cards[0] = driverCard(bit(kF6));
  devices.add(0, "Family six");
  c.arrange(cards, devices);
  CardPult pult;
  ASSERT_EQ(0, pult.select(0));
  ASSERT_EQ(6, pult.members.card_family);
  if (c.afterListing) c.afterListing(devices);
  const long result = pult.select(c.index);
  EXPECT_EQ(c.result, result) << std::hex << "got " << result;
  EXPECT_EQ(6, pult.members.card_family);
  EXPECT_EQ(kNoKey, pult.key());
  EXPECT_EQ(0, cards.liveReferences());
}

INSTANTIATE_TEST_SUITE_P(Causes, CardPultSelection, ::testing::ValuesIn(kSelections),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

TEST_F(CardPultList, EveryReferenceOfASelectionIsReleasedOnReselectionAndDestruction) {
  cards.cards[0] = driverCard(bit(kF6));
  cards.cards[1] = driverCard(bit(kF7));
  devices.add(0, "Six");
  devices.add(1, "Seven");
  CardPult pult;
  ASSERT_EQ(0, pult.select(0));
  EXPECT_GT(heldBy(ObjectKind::Filter), 0);
  ASSERT_EQ(0, pult.select(1));
  EXPECT_EQ(0, cards.objects[0].references) << "the first card's filter";
  EXPECT_EQ(259, pult.select(2));  // an index past the list keeps the selection
  EXPECT_GT(heldBy(ObjectKind::Filter), 0);
  pult.destroy();
  EXPECT_EQ(0, cards.liveReferences());
}

}  // namespace
}  // namespace wine_tests
