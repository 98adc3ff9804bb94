// nativeFindDevice of the shipped vanta DLL: the hint, then the ports of Wine's real registry,
// each probed by its loop-back wiring on the virtual serial line and its virtual clock.
#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

#include "box_watcher.h"
#include "jni_host.h"
#include "plugin_library.h"
#include "serial_comm_values.h"
#include "virtual_serial_line.h"

namespace wine_tests {
namespace {

using jnihost::PutEventForms;
using serialline::VirtualSerialLine;
using Wire = VirtualSerialLine::Wire;
using Wiring = VirtualSerialLine::Wiring;
using Values = std::vector<SerialCommValues::Value>;
using Paths = std::vector<std::string>;
using PortFind = jstring(JNICALL*)(JNIEnv*, jobject, jstring);

constexpr Wiring kAbsent{};
constexpr Wiring kLoopBack = VirtualSerialLine::kLoopBack;

class VantaDiscoveryTest : public testing::Test {
 protected:
  // Finds the device with the hint (null for none); the boxes it showed are kept in boxes.
  jstring find(const char* hint) {
    boxwatcher::BoxWatcher watcher;
    jstring found = findNative(host.env(), receiver, hint ? host.newString(hint) : nullptr);
    boxes = watcher.boxes();
    EXPECT_EQ(host.stringsNotReleased(), 0) << "the hint's bytes are released";
    EXPECT_EQ(line.record().portsOpen, 0) << "every probed port is closed again";
    return found;
  }
  std::string text(jstring s) { return s ? host.text(s) : "(null)"; }

  PluginLibrary dll{"vanta.dll"};
  VirtualSerialLine line{dll.module()};
  jnihost::JniHost host;
  jobject receiver = host.newReceiver(PutEventForms::Array);
  PortFind findNative = dll.native<PortFind>("Vanta", "nativeFindDevice", 12);
  std::vector<boxwatcher::Box> boxes;
};

TEST_F(VantaDiscoveryTest, LoopBackConditions) {
  struct Case {
    const char* what;
    Wiring wiring;
    bool found;
    size_t statusReads;  // the probe stops at the first failed condition
  };
  const Case cases[] = {
      {"a Vanta receiver", kLoopBack, true, 4},
      {"nothing attached", kAbsent, false, 1},
      {"CTS does not follow DTR", {Wire::Off, Wire::Off, Wire::FollowsRts}, false, 1},
      {"lines crossed", {Wire::FollowsRts, Wire::Off, Wire::FollowsDtr}, false, 1},
      {"DSR on with DTR off", {Wire::FollowsDtr, Wire::On, Wire::FollowsRts}, false, 2},
      {"DSR follows DTR", {Wire::FollowsDtr, Wire::FollowsDtr, Wire::FollowsRts}, true, 4},
      {"DCD does not follow RTS", {Wire::FollowsDtr, Wire::Off, Wire::Off}, false, 3},
      {"DCD stays on with RTS off", {Wire::FollowsDtr, Wire::Off, Wire::On}, false, 4},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string port = "COM" + std::to_string(i + 1);
    line.addPort(port, c.wiring);
    SerialCommValues values(Values{{"\\Device\\Serial0", port}});
    const size_t openedBefore = line.record().opened.size();
    EXPECT_EQ(text(find(nullptr)), c.found ? port : "(null)");

    const VirtualSerialLine::Record r = line.record();
    EXPECT_EQ(Paths(r.opened.begin() + openedBefore, r.opened.end()), Paths{port}) << "the bare name, once";
    EXPECT_TRUE(r.openFlags & FILE_FLAG_OVERLAPPED);
    size_t reads = 0;
    for (const VirtualSerialLine::StatusRead& read : r.statusReads) reads += read.port == port;
    EXPECT_EQ(reads, c.statusReads);
    EXPECT_TRUE(boxes.empty());
  }
}

TEST_F(VantaDiscoveryTest, ProbeChangesOneOutputAtATimeAndSettles100Ms) {
  line.addPort("COM3", kLoopBack);
  SerialCommValues values(Values{{"\\Device\\Serial2", "COM3"}});
  const int64_t start = line.now();
  ASSERT_EQ(text(find(nullptr)), "COM3");

  const VirtualSerialLine::Record r = line.record();
  EXPECT_EQ(r.sleeps, (std::vector<DWORD>{100, 100, 100, 100}));
  ASSERT_EQ(r.statusReads.size(), 4u);
  const DWORD expectedStatus[] = {MS_CTS_ON, 0, MS_RLSD_ON, 0};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.statusReads[i].t, start + VirtualSerialLine::ms(100.0 * (i + 1))) << "read " << i;
    EXPECT_EQ(r.statusReads[i].status, expectedStatus[i]) << "read " << i;
  }
  // Each write is the settings as they stood, with one output changed.
  ASSERT_EQ(r.statesWritten.size(), 4u);
  DCB expected = r.stateBefore;
  const auto step = [&](size_t i, bool dtr, DWORD value) {
    if (dtr)
      expected.fDtrControl = value;
    else
      expected.fRtsControl = value;
    EXPECT_EQ(memcmp(&expected, &r.statesWritten[i], sizeof(DCB)), 0) << "write " << i;
  };
  step(0, true, DTR_CONTROL_ENABLE);
  step(1, true, DTR_CONTROL_DISABLE);
  step(2, false, RTS_CONTROL_ENABLE);
  step(3, false, RTS_CONTROL_DISABLE);
}

TEST_F(VantaDiscoveryTest, FirstListedPortThatPassesIsReturnedAsANewString) {
  line.addPort("COM1", kAbsent);
  line.addPort("COM2", kLoopBack);
  line.addPort("COM4", kLoopBack);
  SerialCommValues values(Values{{"\\Device\\Serial0", "COM1"}, {"\\Device\\Serial1", "COM2"}, {"\\Device\\Serial3", "COM4"}});
  jstring hint = host.newString("COM9");
  jstring found = findNative(host.env(), receiver, hint);
  EXPECT_NE(found, hint);
  EXPECT_EQ(text(found), "COM2");
  EXPECT_EQ(line.record().opened, (Paths{"COM9", "COM1", "COM2"})) << "the walk stops at the first success";
  EXPECT_EQ(host.stringsNotReleased(), 0);
}

TEST_F(VantaDiscoveryTest, HintThatPassesIsReturnedItselfWithoutReadingTheRegistry) {
  line.addPort("COM7", kLoopBack);
  SerialCommValues values(Values{});
  values.removeKey();  // reading it would show a box
  boxwatcher::BoxWatcher watcher;
  jstring hint = host.newString("COM7");
  EXPECT_EQ(findNative(host.env(), receiver, hint), hint);
  EXPECT_EQ(line.record().opened, Paths{"COM7"});
  EXPECT_TRUE(watcher.boxes().empty());
  EXPECT_EQ(host.stringsNotReleased(), 0);
}

TEST_F(VantaDiscoveryTest, HintThatFailsIsNotProbedAgainInAnyLetterCase) {
  struct Case {
    const char* hint;
    Paths opened;
  };
  // COM4 would pass, but it is the hint's port: "com4" is opened as given and fails there.
  const Case cases[] = {{"COM4", {"COM4", "COM2", "COM6"}}, {"com4", {"com4", "COM2", "COM6"}}};
  line.addPort("COM2", kAbsent);
  line.addPort("COM4", kAbsent);
  line.addPort("COM6", kLoopBack);
  SerialCommValues values(Values{{"\\Device\\Serial1", "COM2"}, {"\\Device\\Serial3", "COM4"}, {"\\Device\\Serial5", "COM6"}});
  for (const Case& c : cases) {
    const size_t before = line.record().opened.size();
    EXPECT_EQ(text(find(c.hint)), "COM6") << c.hint;
    const Paths opened = line.record().opened;
    EXPECT_EQ(Paths(opened.begin() + before, opened.end()), c.opened) << c.hint;
  }
}

TEST_F(VantaDiscoveryTest, HintsWithoutAPort) {
  // Null goes straight to the registry; a name far beyond any buffer is only tried and passed over.
  const std::string longHint(300, 'C');
  line.addPort("COM3", kLoopBack);
  SerialCommValues values(Values{{"\\Device\\Serial2", "COM3"}});
  EXPECT_EQ(text(find(nullptr)), "COM3");
  EXPECT_EQ(text(find(longHint.c_str())), "COM3");
  EXPECT_EQ(line.record().opened, (Paths{"COM3", longHint, "COM3"}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(VantaDiscoveryTest, PortsFromCom10AreProbedByTheDevicePath) {
  line.addPort("\\\\.\\COM11", kAbsent);
  line.addPort("\\\\.\\COM12", kLoopBack);
  SerialCommValues values(Values{{"\\Device\\VCP12", "COM12"}});
  EXPECT_EQ(text(find("COM11")), "COM12") << "the name as listed";
  EXPECT_EQ(line.record().opened, (Paths{"\\\\.\\COM11", "\\\\.\\COM12"}));
  EXPECT_TRUE(boxes.empty());
}

// The path the probe opens for a port of the list.
std::string probedPath(int number) { return (number >= 10 ? "\\\\.\\COM" : "COM") + std::to_string(number); }

TEST_F(VantaDiscoveryTest, TenPortsAreProbedAndEachExtraOneGivesABox) {
  // Ports beyond the tenth pass the probe, but are never reached.
  for (int i = 1; i <= 12; ++i) line.addPort(probedPath(i), i > 10 ? kLoopBack : kAbsent);
  for (int count : {11, 12}) {
    SCOPED_TRACE(count);
    Values listed;
    Paths expected;
    for (int i = 1; i <= count; ++i) {
      // Wine lists values by name: two digits keep the ports in order.
      listed.push_back({"\\Device\\VCP" + std::string(i < 10 ? "0" : "") + std::to_string(i), "COM" + std::to_string(i)});
      if (i <= 10) expected.push_back(probedPath(i));
    }
    SerialCommValues values(listed);
    const size_t before = line.record().opened.size();
    EXPECT_EQ(find(nullptr), nullptr);
    const Paths opened = line.record().opened;
    EXPECT_EQ(Paths(opened.begin() + before, opened.end()), expected);
    ASSERT_EQ(boxes.size(), static_cast<size_t>(count - 10));
    for (const boxwatcher::Box& box : boxes) {
      EXPECT_EQ(box.text, L"Sorry, unexpected number of COM ports");
      EXPECT_EQ(box.caption, L"Kavrel");
    }
  }
}

TEST_F(VantaDiscoveryTest, ValuesThatDoNotFitTheirBuffersArePassedOver) {
  // Value names have 16 bytes and port names 6, terminating zeros included.
  line.addPort("COM8", kLoopBack);
  line.addPort("COM100", kLoopBack);
  line.addPort("\\\\.\\COM10", kLoopBack);
  Values listed = {{"\\Device\\Serial10", "COM8"}, {"\\Device\\Serial1", "COM100"}, {"\\Device\\Serial9", "COM10"}};
  // Ten more that fit still leave room: passed-over values take no place in the list.
  for (int i = 0; i < 9; ++i) listed.push_back({"Absent" + std::to_string(i), "COM" + std::to_string(20 + i)});
  SerialCommValues values(listed);
  EXPECT_EQ(text(find(nullptr)), "COM10");
  EXPECT_EQ(line.record().opened, Paths{"\\\\.\\COM10"});
  EXPECT_TRUE(boxes.empty());
}

TEST_F(VantaDiscoveryTest, RegistryThatCannotBeOpened) {
  line.addPort("COM3", kAbsent);
  SerialCommValues values(Values{{"\\Device\\Serial2", "COM3"}});
  values.removeKey();
  for (const char* hint : {static_cast<const char*>(nullptr), "COM3"}) {
    EXPECT_EQ(find(hint), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Failed to open registry!");
    EXPECT_EQ(boxes[0].caption, L"Kavrel");
  }
  EXPECT_EQ(line.record().opened, Paths{"COM3"}) << "only the hint was probed";
}

TEST_F(VantaDiscoveryTest, NoStringClassGivesNull) {
  line.addPort("COM3", kLoopBack);
  SerialCommValues values(Values{{"\\Device\\Serial2", "COM3"}});
  host.hideStringClass(true);
  EXPECT_EQ(find(nullptr), nullptr);
  EXPECT_EQ(line.record().opened, Paths{"COM3"}) << "the port passed; only its string could not be made";
  host.env()->ExceptionClear();
}

}  // namespace
}  // namespace wine_tests
