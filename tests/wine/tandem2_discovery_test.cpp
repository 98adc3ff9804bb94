// nativeFindDevice of the shipped tandem2 DLL against Wine's real registry, with real serial I/O
// through Wine to stand-in receivers on pseudo-terminals.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "box_watcher.h"
#include "jni_host.h"
#include "plugin_library.h"
#include "serial_comm_values.h"
#include "import_patch.h"
#include "tandem2_lines.h"

namespace wine_tests {
namespace {

using jnihost::PutEventForms;
using Values = std::vector<SerialCommValues::Value>;
using Paths = std::vector<std::string>;
using PortFind = jstring(JNICALL*)(JNIEnv*, jobject, jstring);

std::string devicePath(const std::string& port) { return "\\\\.\\" + port; }

// The settings a port was left with, which the terminal behind it keeps; fails when the port is
// still held open.
DCB lineOf(const char* port) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  HANDLE h = CreateFileA(devicePath(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE) << port << " is open still";
  if (h == INVALID_HANDLE_VALUE) return dcb;
  EXPECT_TRUE(GetCommState(h, &dcb));
  CloseHandle(h);
  return dcb;
}

class Tandem2DiscoveryTest : public testing::Test {
 protected:
  jstring find(jstring hint) {
    boxwatcher::BoxWatcher watcher;
    jstring found = findNative(host.env(), receiver, hint);
    boxes = watcher.boxes();
    EXPECT_EQ(host.stringsNotReleased(), 0) << "the hint's bytes are released";
    for (const char* port : {kAnsweringPort, kOtherDevicePort, kSilentPort}) lineOf(port);  // all closed again
    return found;
  }
  std::string text(jstring s) { return s ? host.text(s) : "(null)"; }

  PluginLibrary dll{"tandem2.dll"};
  Tandem2Calls calls{dll.module()};
  jnihost::JniHost host;
  jobject receiver = host.newReceiver(PutEventForms::Array);
  PortFind findNative = dll.native<PortFind>("Tandem2", "nativeFindDevice", 12);
  std::vector<boxwatcher::Box> boxes;
};

TEST_F(Tandem2DiscoveryTest, HintThatAnswersIsReturnedItselfWithoutReadingTheRegistry) {
  SerialCommValues values(Values{{"\\Device\\VCP1", kOtherDevicePort}});
  jstring hint = host.newString(kAnsweringPort);
  EXPECT_EQ(find(hint), hint) << "the same object";
  EXPECT_EQ(calls.registryOpens(), 0);
  EXPECT_EQ(calls.opened(), Paths{devicePath(kAnsweringPort)});
  EXPECT_TRUE(boxes.empty());
  const DCB line = lineOf(kAnsweringPort);
  EXPECT_EQ(line.BaudRate, 115200u);
  EXPECT_EQ(line.ByteSize, 8);
  EXPECT_EQ(line.StopBits, ONESTOPBIT);
  EXPECT_FALSE(line.fParity);
}

TEST_F(Tandem2DiscoveryTest, OtherwiseTheWalkProbesEachVirtualComPortUntilOneAnswers) {
  // Wine lists values by name: Serial7 is no virtual COM port, VCP1 and VCP2 fail, VCP3 answers.
  SerialCommValues values({{"\\Device\\Serial7", kAnsweringPort},
                           {"\\Device\\VCP1", kOtherDevicePort},
                           {"\\Device\\vcp2", kSilentPort},
                           {"\\Device\\VCP3", kAnsweringPort},
                           {"\\Device\\VCP4", kOtherDevicePort}});
  const Paths walk{devicePath(kOtherDevicePort), devicePath(kSilentPort), devicePath(kAnsweringPort)};
  const std::string tooLong(200, 'C');
  const struct {
    const char* what;
    const char* hint;
    Paths hintOpens;
  } cases[] = {
      {"no hint", nullptr, {}},
      {"a hint that replies without the answer byte", kOtherDevicePort, {devicePath(kOtherDevicePort)}},
      {"a silent hint", kSilentPort, {devicePath(kSilentPort)}},
      {"a hint with no port behind it", "COM97", {devicePath("COM97")}},
      {"a hint too long for a device path", tooLong.c_str(), {}},
  };
  for (const auto& c : cases) {
    calls.reset();
    jstring hint = c.hint ? host.newString(c.hint) : nullptr;
    jstring found = find(hint);
    EXPECT_EQ(text(found), kAnsweringPort) << c.what;
    EXPECT_NE(found, hint) << c.what << ": a new string";
    Paths expected = c.hintOpens;
    expected.insert(expected.end(), walk.begin(), walk.end());
    EXPECT_EQ(calls.opened(), expected) << c.what;
    EXPECT_EQ(calls.registryOpens(), 1) << c.what;
    EXPECT_TRUE(boxes.empty()) << c.what;
  }
  EXPECT_EQ(host.liveLocalRefs(), 5) << "the five strings found and nothing else";
}

TEST_F(Tandem2DiscoveryTest, ValuesThatDoNotFitTheirBuffersArePassedOver) {
  SerialCommValues values({{"\\Device\\VCP01234", kAnsweringPort},  // 16 characters: no room for the zero
                           {"\\Device\\VCP0123", "COM4444"},        // 15 and 7: both fit, but no such port
                           {"\\Device\\VCP1", "COM41234"},          // 8 characters: no room for the zero
                           {"\\Device\\VCP3", kSilentPort}});
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  // Eight bytes without a terminating zero fill the buffer exactly; used as a name they would run over.
  ASSERT_EQ(RegSetValueExA(key, "\\Device\\VCP2", 0, REG_SZ, reinterpret_cast<const BYTE*>("COM41XYZ"), 8), ERROR_SUCCESS);
  RegCloseKey(key);

  EXPECT_EQ(text(find(nullptr)), "(null)");
  EXPECT_EQ(calls.opened(), (Paths{devicePath("COM4444"), devicePath(kSilentPort)}));
}

TEST_F(Tandem2DiscoveryTest, NoVirtualComPortListedProbesNothing) {
  SerialCommValues values(Values{{"\\Device\\Serial0", kAnsweringPort}, {"\\Device\\USBSER000", kAnsweringPort}});
  EXPECT_EQ(find(nullptr), nullptr);
  EXPECT_TRUE(calls.opened().empty());
  EXPECT_EQ(calls.registryOpens(), 1);
}

TEST_F(Tandem2DiscoveryTest, RegistryThatCannotBeOpenedShowsItsBox) {
  SerialCommValues values(Values{{"\\Device\\VCP3", kAnsweringPort}});
  values.removeKey();
  EXPECT_EQ(find(host.newString(kSilentPort)), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"error opening registry");
  EXPECT_EQ(boxes[0].caption, L"Kavrel");
  EXPECT_EQ(calls.opened(), Paths{devicePath(kSilentPort)}) << "only the hint was probed";
}

TEST_F(Tandem2DiscoveryTest, NoStringClassGivesNullAfterTheProbe) {
  SerialCommValues values(Values{{"\\Device\\VCP3", kAnsweringPort}});
  host.hideStringClass(true);
  EXPECT_EQ(find(nullptr), nullptr);
  host.hideStringClass(false);
  EXPECT_EQ(calls.opened(), Paths{devicePath(kAnsweringPort)}) << "the port answered";
}

// A write or read that never completes: what the probe does with the port once its wait is over.
struct StuckTransfer {
  static std::vector<std::string> calls;
  static decltype(&CloseHandle) realClose;
  static HANDLE port;

  static BOOL WINAPI pending(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED overlapped) {
    calls.push_back("start");
    ResetEvent(overlapped->hEvent);  // as every overlapped start does
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }
  static BOOL WINAPI cancel(HANDLE h) {
    calls.push_back(h == port ? "cancel" : "cancel another handle");
    return TRUE;
  }
  static BOOL WINAPI result(HANDLE, LPOVERLAPPED, LPDWORD transferred, BOOL wait) {
    calls.push_back(wait ? "await" : "peek");
    *transferred = 0;
    SetLastError(ERROR_OPERATION_ABORTED);
    return FALSE;
  }
  static BOOL WINAPI close(HANDLE h) {
    if (h == port) calls.push_back("close port");
    return realClose(h);
  }
};
std::vector<std::string> StuckTransfer::calls;
decltype(&CloseHandle) StuckTransfer::realClose = nullptr;
HANDLE StuckTransfer::port = nullptr;
decltype(&CreateFileA) realOpen = nullptr;

HANDLE WINAPI openAndRemember(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                              DWORD flags, HANDLE tmpl) {
  return StuckTransfer::port = realOpen(path, access, share, security, disposition, flags, tmpl);
}

TEST_F(Tandem2DiscoveryTest, TransferLeftPendingIsCancelledAndAwaitedBeforeThePortCloses) {
  SerialCommValues values(Values{});
  for (const char* stuck : {"WriteFile", "ReadFile"}) {
    StuckTransfer::calls.clear();
    serialline::ImportPatch patch;
    realOpen = reinterpret_cast<decltype(realOpen)>(patch.replace(dll.module(), "CreateFileA", reinterpret_cast<void*>(&openAndRemember)));
    patch.replace(dll.module(), stuck, reinterpret_cast<void*>(&StuckTransfer::pending));
    patch.replace(dll.module(), "CancelIo", reinterpret_cast<void*>(&StuckTransfer::cancel));
    patch.replace(dll.module(), "GetOverlappedResult", reinterpret_cast<void*>(&StuckTransfer::result));
    StuckTransfer::realClose = reinterpret_cast<decltype(StuckTransfer::realClose)>(
        patch.replace(dll.module(), "CloseHandle", reinterpret_cast<void*>(&StuckTransfer::close)));
    EXPECT_EQ(find(host.newString(kAnsweringPort)), nullptr) << stuck;
    EXPECT_EQ(StuckTransfer::calls, (std::vector<std::string>{"start", "cancel", "await", "close port"})) << stuck;
  }
}

}  // namespace
}  // namespace wine_tests
