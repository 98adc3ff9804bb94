// Finding the tuner card, through the shipped pcikeys1.dll (discovery is the same in all three
// builds) on stand-in devices, configurations and driver: what the user sees and what goes to
// standard output, for cards and computers of many kinds.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "contacts.h"
#include "tuner_fixture.h"

namespace wine_tests {
namespace {

using tunercard::Device;
using tunercard::DriverInterface;
using tunercard::Resources;
using tunercard::saa7134Card;

const std::wstring kTunerCardBox = L"Не найдена плата тюнера.\nЕсли это ошибка, напишите на " KAVREL_SUPPORT_EMAIL
                                   ", " KAVREL_SUPPORT_MESSENGER;
const std::wstring kDriverBox =
    L"Для работы необходимо установить драйвер Kavrel для доступа к ИК порту.\nДрайвер можно скачать с сайта " KAVREL_SITE
    ".\n";
const char kFound[] = "MEM : e0000000-e00003ff\nIRQ : 11\nsave_mem_base = e0000000\n";
const std::vector<uint32_t> kMapFound = {0xE0000000, 0, 0x400};

Device otherDevice(const char* hardwareId) {
  Device d;
  d.hardwareIds = {hardwareId};
  d.compatibleIds = {"PCI\\CC_048000", "PCI\\CC_0480"};
  d.allocated = Resources{{{0xE8000000, 0xE8000FFF}}, {3}};
  return d;
}

Device withProblem(Device d, ULONG problem) {
  d.status |= 0x400;
  d.problem = problem;
  d.boot = Resources{{{0xD0000000, 0xD00003FF}}, {9}};
  return d;
}

Device card() { return saa7134Card(0xE0000000, 11); }

// A card whose hardware IDs fill more than the first read's 8192 bytes, the matching one last.
Device longListCard() {
  Device d = card();
  d.hardwareIds.clear();
  for (int i = 0; i < 300; ++i) d.hardwareIds.push_back("PCI\\VEN_1131&DEV_7146&SUBSYS_" + std::to_string(10000000 + i));
  d.hardwareIds.push_back("PCI\\VEN_1131&DEV_7133&SUBSYS_4E851131&REV_D1");
  return d;
}

struct Box {
  std::wstring caption;
  std::wstring text;
};

struct DiscoveryCase {
  const char* name;
  std::vector<Device> devices;
  std::string output;
  std::vector<Box> boxes;
  std::optional<std::vector<uint32_t>> map;  // the map request's dwords, when one is made
  bool polls;                                // the receive loop ran
  DriverInterface driverInterface = DriverInterface::Present;
  DWORD openError = 0;
  DWORD mapError = 0;
  std::vector<std::string> configurations = {};  // handed out, when not just "allocated" per card
};

std::vector<DiscoveryCase> cases() {
  Device lowerCase = card();
  lowerCase.hardwareIds = {"pci\\ven_1131&dev_7134&subsys_01385168&rev_01", "pci\\ven_1131&dev_7134"};
  lowerCase.compatibleIds = {"pci\\cc_048000"};
  Device emptyRange = card();
  emptyRange.allocated->memory = {{0xE0000000, 0xDFFFFFFF}};
  Device disabledWithForced = withProblem(card(), 29);
  disabledWithForced.forced = Resources{{{0xF0000000, 0xF00003FF}}, {5}};
  Device compatibleOnly = card();
  compatibleOnly.hardwareIds = {"PCI\\VEN_5555&DEV_0001&SUBSYS_00000000"};
  compatibleOnly.compatibleIds = {"PCI\\VEN_1131&DEV_7133&REV_10", "PCI\\CC_0480"};
  Device noIds = card();
  noIds.hardwareIds.clear();
  noIds.compatibleIds.clear();

  const std::string notFound = "VIDCHIP chip not found\n";
  const std::string notInstalled = "MEM : e0000000-e00003ff\nIRQ : 11\nDevice not installed\n";
  return {
      {"IdsInLowerCase", {otherDevice("PCI\\VEN_8086&DEV_2448"), lowerCase}, kFound, {}, kMapFound, true},
      {"Device714", {otherDevice("PCI\\VEN_1131&DEV_7146&SUBSYS_00000000&REV_01")}, notFound, {}, std::nullopt, false},
      {"OtherVendor713", {otherDevice("PCI\\VEN_1132&DEV_7134&SUBSYS_01385168")}, notFound, {}, std::nullopt, false},
      {"NoIdsAtAll", {noIds}, notFound, {}, std::nullopt, false},
      {"EmptyMemoryRange", {emptyRange}, "IRQ : 11\n" + notFound, {}, std::nullopt, false},
      {"DisabledInHardwareWithoutForcedConfiguration", {withProblem(card(), 29)}, notFound, {}, std::nullopt, false,
       DriverInterface::Present, 0, 0, {"-"}},
      {"DisabledInHardwareWithForcedConfiguration",
       {disabledWithForced},
       "MEM : f0000000-f00003ff\nIRQ : 5\nsave_mem_base = f0000000\n",
       {},
       std::vector<uint32_t>{0xF0000000, 0, 0x400},
       true,
       DriverInterface::Present,
       0,
       0,
       {"forced"}},
      {"OtherProblemReadFromBootConfiguration",
       {withProblem(card(), 28)},
       "MEM : d0000000-d00003ff\nIRQ : 9\nsave_mem_base = d0000000\n",
       {},
       std::vector<uint32_t>{0xD0000000, 0, 0x400},
       true,
       DriverInterface::Present,
       0,
       0,
       {"boot"}},
      {"TwoCardsTheLaterOneIsUsed",
       {card(), otherDevice("PCI\\VEN_10DE&DEV_0110"), saa7134Card(0xE1000000, 10, "PCI\\VEN_1131&DEV_7130&SUBSYS_00000000")},
       "MEM : e0000000-e00003ff\nIRQ : 11\nMEM : e1000000-e10003ff\nIRQ : 10\nsave_mem_base = e1000000\n",
       {},
       std::vector<uint32_t>{0xE1000000, 0, 0x400},
       true},
      {"IdListLongerThanTheFirstRead", {longListCard()}, kFound, {}, kMapFound, true},
      {"MatchedByACompatibleId", {compatibleOnly}, kFound, {}, kMapFound, true},
      {"BaseAbove4GiB",
       {saa7134Card(0x123456000ull, 11)},
       "MEM : 123456000-1234563ff\nIRQ : 11\nsave_mem_base = 23456000\n",
       {},
       std::vector<uint32_t>{0x23456000, 1, 0x400},
       true},
      {"NoDriverInterfaceSaysSoAtTheMap", {card()}, kFound, {{L"Kavrel", kDriverBox}}, std::nullopt, false,
       DriverInterface::Absent},
      {"DriverInterfacesCannotBeListed", {card()}, notInstalled, {{L"Kavrel", kTunerCardBox}}, std::nullopt, false,
       DriverInterface::ClassCannotBeListed},
      {"DriverDeviceCannotBeOpened",
       {card()},
       notInstalled,
       {{L"Remote Control", systemText(ERROR_ACCESS_DENIED)}, {L"Kavrel", kTunerCardBox}},
       std::nullopt,
       false,
       DriverInterface::Present,
       ERROR_ACCESS_DENIED},
      {"MapFails", {card()}, kFound, {{L"Kavrel", kDriverBox}}, kMapFound, false, DriverInterface::Present, 0,
       ERROR_GEN_FAILURE},
  };
}

class DiscoveryTest : public testing::TestWithParam<DiscoveryCase> {};

TEST_P(DiscoveryTest, WhatTheUserSeesAndWhatIsPrinted) {
  const DiscoveryCase& c = GetParam();
  TunerFixture f("pcikeys1.dll");
  f.machine.devices = c.devices;
  f.machine.driverInterface = c.driverInterface;
  f.machine.openError = c.openError;
  f.machine.mapError = c.mapError;
  f.machine.holdFrom(f.ms(100));
  TunerFixture::Run run;
  std::string output;
  std::vector<boxwatcher::Box> boxes;
  {
    boxwatcher::BoxWatcher watcher;
    StdoutCapture capture;
    run = f.startThenStop();
    output = capture.text();
    boxes = watcher.boxes();
  }
  EXPECT_EQ(output, c.output);
  ASSERT_EQ(boxes.size(), c.boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].caption, c.boxes[i].caption) << "box " << i;
    EXPECT_EQ(boxes[i].text, c.boxes[i].text) << "box " << i;
    EXPECT_TRUE(boxes[i].icon) << "box " << i << " is a warning";
  }
  EXPECT_EQ(run.startResult, 1);
  EXPECT_EQ(run.startReturnedByItself, !c.polls);
  const tunercard::TunerMachine::Record r = f.machine.record();
  if (c.map) {
    ASSERT_EQ(r.maps.size(), 1u);
    EXPECT_EQ(r.maps[0], *c.map);
  } else {
    EXPECT_TRUE(r.maps.empty());
  }
  EXPECT_EQ(r.requests.empty(), !c.polls) << "register requests only once mapped";
  EXPECT_EQ(r.allDeviceSets, 1);
  EXPECT_FALSE(r.driverOpen) << "Stop closes what discovery opened";
  if (!c.configurations.empty()) {
    const std::vector<std::string> none;
    EXPECT_EQ(r.configurationsHandedOut, c.configurations == std::vector<std::string>{"-"} ? none : c.configurations);
  }
}

INSTANTIATE_TEST_SUITE_P(Computers, DiscoveryTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<DiscoveryCase>& info) { return std::string(info.param.name); });

TEST(Discovery, ListLongerThanTheFirstReadIsReadAgainWithTheSizeItNeeds) {
  TunerFixture f("pcikeys1.dll");
  f.machine.devices = {longListCard()};
  f.machine.holdFrom(f.ms(40));
  {
    StdoutCapture capture;
    f.startThenStop();
  }
  const std::vector<uint32_t> offers = f.machine.record().idListOffers;
  ASSERT_GE(offers.size(), 2u);
  EXPECT_EQ(offers[0], 8192u);
  EXPECT_GT(offers[1], 8192u);
}

TEST(Discovery, RunsOncePerLoadAFailedOneIncluded) {
  TunerFixture f("pcikeys1.dll");
  f.machine.devices = {otherDevice("PCI\\VEN_1131&DEV_7146")};
  std::string first;
  std::string both;
  TunerFixture::Run again;
  {
    StdoutCapture capture;
    f.startThenStop();
    first = capture.text();
    f.machine.devices = {card()};  // a card that comes later is not seen before a reload
    again = f.startThenStop();
    both = capture.text();
  }
  EXPECT_EQ(first, "VIDCHIP chip not found\n");
  EXPECT_EQ(both, first) << "no output at all the second time";
  EXPECT_EQ(again.startResult, 1);
  EXPECT_EQ(f.machine.record().allDeviceSets, 1);
}

}  // namespace
}  // namespace wine_tests
