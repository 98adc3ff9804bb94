// Family 5: a card whose driver does not refuse property 42 is read through the Conexant
// driver's own capture device, found by the names the driver registered, in a graph of cardpult's
// own; a USB device is woken by running that graph for five seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cardpult_fixture.h"
#include "stdout_capture.h"

namespace wine_tests {
namespace {

using namespace capturecards;

constexpr int kPciCard = 0;
constexpr int kUsbCard = 1;

class CardPultConexant : public CardPultTest {
 protected:
  // The PCI device (selected, also a family 6 card) at position 0 and the USB device at 1.
  void plugIn() {
    cards.cards[kPciCard] = driverCard(bit(kF5) | bit(kF6));
    cards.cards[kUsbCard] = driverCard(bit(kF5));
    devices.add(kPciCard, "Conexant PCI");
    devices.add(kUsbCard, "Conexant USB");
  }
  // Register reads through property 20: chip, access byte, register and preset, per read.
  std::vector<std::vector<uint32_t>> registerReads(int card) const {
    std::vector<std::vector<uint32_t>> reads;
    for (const Call& c : requests(kF5))
      if (c.id == 20 && c.object >= 0 && cards.objects[c.object].card == card)
        reads.push_back({c.field[0], c.field[1], c.field[2], c.field[3]});
    return reads;
  }
  // What the filters of card were asked to do as part of a graph.
  std::vector<std::string> graphCalls(int card) const {
    std::vector<std::string> found;
    for (int32_t i = 0; i < cards.callCount; ++i) {
      const Call& c = cards.calls[i];
      const std::string what = c.what;
      const bool graphs = what != "Get" && what != "Set" && what != "QuerySupported";
      if (c.object >= 0 && cards.objects[c.object].card == card && graphs) found.push_back(what);
    }
    return found;
  }
};

// Which registered names find which device, and so how the card is read.
struct Search {
  const char* name;
  const char* pciName;
  const char* usbName;
  int family;
  int readCard;
  bool usbMode;
};

const Search kSearches[] = {
    {"PciOnly", "Conexant PCI", "No such device", 5, kPciCard, false},
    {"UsbOnly", "No such device", "Conexant USB", 5, kUsbCard, true},
    {"UsbNameAlone", nullptr, "Conexant USB", 5, kUsbCard, true},
    {"Both", "Conexant PCI", "Conexant USB", 5, kPciCard, false},
    {"Neither", "No such device", "Nor this", 6, -1, false},
    {"NamesNotRegistered", nullptr, nullptr, 6, -1, false},
    {"NameDiffersInCase", "conexant pci", nullptr, 6, -1, false},
};

class CardPultConexantSearch : public CardPultConexant, public ::testing::WithParamInterface<Search> {};

TEST_P(CardPultConexantSearch, ReadsTheDeviceTheNamesFind) {
  const Search& s = GetParam();
  std::unique_ptr<ConexantNames> names;
  if (s.pciName || s.usbName) names = std::make_unique<ConexantNames>(s.pciName, s.usbName);
  plugIn();
  cards.cards[kPciCard].script({0x00, 0x11});  // the family 6 test may read the first
  cards.cards[kUsbCard].script({0x18});
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  EXPECT_EQ(s.family, p.members.card_family);
  // The family 1 and 2 probe's 25 ms, then the USB device's wake-up.
  const std::vector<DWORD> pauses = s.usbMode ? std::vector<DWORD>{25, 5000} : std::vector<DWORD>{25};
  EXPECT_EQ(pauses, clock.takePauses());
  if (s.usbMode) {
    // Woken: its graph ran and was stopped again (the steps between are the graph's own).
    const std::vector<std::string> woken = graphCalls(kUsbCard);
    ASSERT_FALSE(woken.empty());
    EXPECT_EQ("JoinFilterGraph", woken.front());
    EXPECT_EQ(1, std::count(woken.begin(), woken.end(), "Run"));
    EXPECT_EQ("Stop", *std::find_if(woken.rbegin(), woken.rend(), [](const std::string& w) {
      return w == "Run" || w == "Pause" || w == "Stop";
    }));
  } else {
    EXPECT_TRUE(graphCalls(kUsbCard).empty());
  }
  if (s.family != 5) return;

  cards.cards[kPciCard].script({0x11});
  clearRecord();
  EXPECT_EQ(s.usbMode ? 19 : 0, p.key());
  const std::vector<std::vector<uint32_t>> expected = {
      s.usbMode ? std::vector<uint32_t>{0xFA, 2, 0x5446, 1} : std::vector<uint32_t>{0x7A, 1, 0x5446, 1}};
  EXPECT_EQ(expected, registerReads(s.readCard));
  EXPECT_TRUE(registerReads(s.readCard == kPciCard ? kUsbCard : kPciCard).empty());
  EXPECT_EQ(std::vector<std::string>{"JoinFilterGraph"}, graphCalls(s.readCard));  // a graph that is not run
  // The read goes to the filter in the board's own graph, not to the selected one.
  EXPECT_EQ(calls("JoinFilterGraph").at(0).object, requests(kF5).at(0).object);
}

INSTANTIATE_TEST_SUITE_P(Names, CardPultConexantSearch, ::testing::ValuesIn(kSearches),
                         [](const ::testing::TestParamInfo<Search>& info) { return info.param.name; });

// What QuerySupported of property 42 may answer for the card still to be tried as family 5.
struct Detection {
  const char* name;
  HRESULT result;
  DWORD flags;
  int family;
};

const Detection kDetections[] = {
    {"Supported", S_OK, 1, 5},
    {"SupportedWithoutFlags", S_OK, 0, 5},
    {"FalseSuccess", S_FALSE, 0, 5},
    {"InvalidArgument", E_INVALIDARG, 0, 5},
    {"Failed", E_FAIL, 0, 6},
    {"NotImplemented", E_NOTIMPL, 0, 6},
    {"SetNotFound", kSetNotFound, 0, 6},
    {"ElementNotFound", kElementNotFound, 0, 6},
};

class CardPultConexantDetection : public CardPultConexant, public ::testing::WithParamInterface<Detection> {};

TEST_P(CardPultConexantDetection, OnlyTheRefusalsOfProperty42RuleOutFamily5) {
  ConexantNames names("Conexant PCI", nullptr);
  plugIn();
  cards.cards[kPciCard].answer(kF5, 42, GetParam().result, GetParam().flags);
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  EXPECT_EQ(GetParam().family, p.members.card_family);
}

INSTANTIATE_TEST_SUITE_P(Answers, CardPultConexantDetection, ::testing::ValuesIn(kDetections),
                         [](const ::testing::TestParamInfo<Detection>& info) { return info.param.name; });

TEST_F(CardPultConexant, ValueWithBit7IsReadAgain100MsLater) {
  ConexantNames names("Conexant PCI", nullptr);
  plugIn();
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  ASSERT_EQ(5, p.members.card_family);
  cards.cards[kPciCard].script({0x91, 0x04, 0x00, 0xFF});
  clock.takePauses();
  EXPECT_EQ(1, p.key());  // the second read's 0x04
  EXPECT_EQ((std::vector<DWORD>{100}), clock.takePauses());
  EXPECT_EQ(kNoKey, p.key());
  EXPECT_TRUE(clock.takePauses().empty());
  EXPECT_EQ(kNoKey, p.key());  // 0xFF, read again
  EXPECT_EQ((std::vector<DWORD>{100}), clock.takePauses());
}

TEST_F(CardPultConexant, UsbValueWithBit7ReadAgainKeepsItsTable) {
  ConexantNames names(nullptr, "Conexant USB");
  plugIn();
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  cards.cards[kUsbCard].script({0xE8, 0xE8, 0x50, 0x11, 0x118});
  clock.takePauses();
  EXPECT_EQ((std::vector<int>{19, 0, kNoKey, kNoKey}), std::vector<int>({p.key(), p.key(), p.key(), p.key()}));
  EXPECT_EQ((std::vector<DWORD>{100}), clock.takePauses());
}

TEST_F(CardPultConexant, FirstOfTwoDevicesWithTheRegisteredNameIsRead) {
  ConexantNames names("Conexant PCI", nullptr);
  cards.cards[kPciCard] = driverCard(bit(kF5));
  cards.cards[kUsbCard] = driverCard(bit(kF5));
  devices.add(kPciCard, "Conexant PCI");
  devices.add(kUsbCard, "Conexant PCI");
  cards.cards[kPciCard].script({0x11});
  cards.cards[kUsbCard].script({0x04});
  CardPult p;
  ASSERT_EQ(0, p.select(1));
  EXPECT_EQ(0, p.key());
}

TEST_F(CardPultConexant, BoardWhoseDeviceIsGoneTriesAgainAtEveryPoll) {
  ConexantNames names("Conexant PCI", nullptr);
  cards.cards[kPciCard] = driverCard(bit(kF5));
  cards.cards[kPciCard].script({0x11});
  devices.add(kPciCard, "Selected");
  devices.add(kPciCard, "Conexant PCI");
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  ASSERT_EQ(5, p.members.card_family);
  devices.remove(1);
  EXPECT_EQ(kNoKey, p.key());
  EXPECT_TRUE(registerReads(kPciCard).empty());
  devices.add(kPciCard, "Conexant PCI");  // plugged in again, at a new position
  EXPECT_EQ(0, p.key());
}

TEST_F(CardPultConexant, ANewFamily5SelectionGivesBackTheEarlierBoardsGraph) {
  ConexantNames names("Conexant PCI", nullptr);
  plugIn();
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  p.key();  // the board builds its graph, which holds a filter of its own
  const LONG held = heldBy(ObjectKind::Filter);
  ASSERT_EQ(0, p.select(0));
  p.key();
  EXPECT_EQ(held, heldBy(ObjectKind::Filter));
}

// Property 20 refused by QuerySupported is said on standard output at every poll; supported
// without Get, it fails silently. Neither reads the register.
TEST_F(CardPultConexant, UnreadableRegisterGivesNoKey) {
  ConexantNames names("Conexant PCI", nullptr);
  plugIn();
  cards.cards[kPciCard].script({0x11});
  CardPult p;
  ASSERT_EQ(0, p.select(0));
  ASSERT_EQ(5, p.members.card_family);
  const struct {
    HRESULT result;
    DWORD flags;
    const char* said;
  } answers[] = {{S_OK, 2, ""}, {kElementNotFound, 0, "unsuppotred\nunsuppotred\n"}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.said);
    cards.cards[kPciCard].supportCount = 0;
    cards.cards[kPciCard].answer(kF5, 20, a.result, a.flags);
    clearRecord();
    StdoutCapture out;
    EXPECT_EQ(kNoKey, p.key());
    EXPECT_EQ(kNoKey, p.key());
    EXPECT_EQ(a.said, out.text());
    EXPECT_TRUE(registerReads(kPciCard).empty());
    EXPECT_EQ(2u, calls("QuerySupported").size());
  }
}

}  // namespace
}  // namespace wine_tests
