// ziro.dll from dist/ under Wine in both its roles: the MSI receiver in this process, on a virtual
// clock where pacing is concerned, one run at a time, and the plug-in that the stand-in remote
// utility loads from the registry in a process of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "box_watcher.h"
#include "child_output.h"
#include "import_patch.h"
#include "jni_host.h"
#include "plugin_expectations.h"
#include "plugin_library.h"
#include "resource_snapshot.h"
#include "second_run.h"
#include "test_folders.h"
#include "wait_for.h"

namespace {

using MsiRun = jint(JNICALL*)(JNIEnv*, jobject);

const char kClass[] = "MSI";
const char kZiroKey[] = "Software\\Ziro Technologies";
const char kPluginsKey[] = "Software\\Ziro Technologies\\Multimedia\\Remote Control\\Plug-Ins";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kHookWindow[] = "KavrelZiroHookWindow";

using wine_tests::waitFor;

// The virtual clock: the counter runs at 1000 ticks a second and moves only when the test says.
std::atomic<int64_t> clockMs{0};
std::atomic<int> counterReads{0};
std::atomic<int64_t> clockStepMs{0};  // how far each reading moves the counter on
BOOL WINAPI virtualFrequency(LARGE_INTEGER* f) {
  f->QuadPart = 1000;
  return TRUE;
}
BOOL WINAPI virtualCounter(LARGE_INTEGER* c) {
  c->QuadPart = clockMs.fetch_add(clockStepMs.load());
  ++counterReads;
  return TRUE;
}

void setDword(HKEY key, const char* name, DWORD value) {
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// A fresh Plug-Ins key with the given subkeys, each enabled.
void plugIns(const std::vector<std::string>& subkeys) {
  RegDeleteTreeA(HKEY_CURRENT_USER, kZiroKey);
  HKEY plugins = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kPluginsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &plugins, nullptr),
            ERROR_SUCCESS);
  for (const std::string& name : subkeys) {
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExA(plugins, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
    setDword(sub, "Enabled", 1);
    RegCloseKey(sub);
  }
  RegCloseKey(plugins);
}

// A subkey's "Enabled", or -1 when it has none.
long enabled(const std::string& subkey) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, (std::string(kPluginsKey) + "\\" + subkey).c_str(), "Enabled", RRF_RT_REG_DWORD,
                   nullptr, &value, &size) != ERROR_SUCCESS)
    return -1;
  return static_cast<long>(value);
}

std::string filename(const std::string& subkey) {
  char value[4096] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, (std::string(kPluginsKey) + "\\" + subkey).c_str(), "Filename", RRF_RT_REG_SZ,
                   nullptr, value, &size) != ERROR_SUCCESS)
    return "<none>";
  return value;
}

bool runValuePresent() {
  return RegGetValueA(HKEY_CURRENT_USER, kRunKey, "Ziro Remote Control", RRF_RT_ANY, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

void setRunValue() {
  HKEY run = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &run, nullptr);
  const char command[] = "C:\\utility.exe";
  RegSetValueExA(run, "Ziro Remote Control", 0, REG_SZ, reinterpret_cast<const BYTE*>(command), sizeof command);
  RegCloseKey(run);
}

BOOL CALLBACK collectHookWindow(HWND window, LPARAM found) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) == kHookWindow) reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

std::vector<HWND> hookWindows() {
  std::vector<HWND> found;
  EnumWindows(&collectHookWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string utilityPath() { return wine_tests::testFolder("remote-utility.exe"); }

// Runs the stand-in utility with arguments and returns what it printed.
std::string utility(const std::string& arguments) {
  const wine_tests::ChildOutput run = wine_tests::runForOutput("\"" + utilityPath() + "\" " + arguments);
  EXPECT_TRUE(run.started) << run.error;
  return run.output;
}

// Stand-ins for registry and window calls in ziro's import table: each fails only for the name a
// case gives and otherwise does the real call, so the rest of the registry step runs as usual.
std::string openFailsFor, createFailsFor, setFailsFor;
LONG WINAPI openUnlessNamed(HKEY key, LPCSTR subkey, DWORD options, REGSAM access, PHKEY result) {
  if (subkey && openFailsFor == subkey) return ERROR_ACCESS_DENIED;
  return RegOpenKeyExA(key, subkey, options, access, result);
}
LONG WINAPI createUnlessNamed(HKEY key, LPCSTR subkey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                              LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  if (subkey && createFailsFor == subkey) return ERROR_ACCESS_DENIED;
  return RegCreateKeyExA(key, subkey, reserved, keyClass, options, access, security, result, disposition);
}
LONG WINAPI setUnlessNamed(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  if (name && setFailsFor == name) return ERROR_ACCESS_DENIED;
  return RegSetValueExA(key, name, reserved, type, data, size);
}
// The Plug-Ins key deleted under the walk answers "key deleted" at every index. A walk that does
// not end there gets "no more items" after a thousand, so that the fault fails the test, not the run.
std::atomic<int> enumerations{0};
LONG WINAPI enumerateDeletedKey(HKEY, DWORD, LPSTR, LPDWORD, LPDWORD, LPSTR, LPDWORD, PFILETIME) {
  return ++enumerations > 1000 ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
}
HWND WINAPI noWindow(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

class ZiroTest : public ::testing::Test {
 protected:
  ZiroTest() : dll("ziro.dll") {
    patch.replace(dll.module(), "QueryPerformanceFrequency", reinterpret_cast<void*>(&virtualFrequency));
    patch.replace(dll.module(), "QueryPerformanceCounter", reinterpret_cast<void*>(&virtualCounter));
    clockMs = 100000;
    clockStepMs = 0;
    counterReads = 0;
    receiver = host.newReceiver(jnihost::PutEventForms::Code);
    run = dll.native<MsiRun>(kClass, "nativeRun", 8);
  }
  ~ZiroTest() override { stop(); }

  // nativeRun on a thread of its own, as the application calls it; true once the hook window is up.
  bool start() {
    runner = std::thread([this] { result = run(host.env(), receiver); });
    return waitFor([&] { return window() != nullptr; });
  }
  HWND window() const { return FindWindowA(kHookWindow, kHookWindow); }
  // Closes the hook window, which ends the message loop and nativeRun (any other run's too).
  void stop() {
    for (HWND w : hookWindows()) PostMessageA(w, WM_CLOSE, 0, 0);
    if (runner.joinable()) runner.join();
  }
  // Boxes other than the one a class already registered by an earlier test's run shows.
  std::vector<boxwatcher::Box> boxesBesidesClassExists() const {
    std::vector<boxwatcher::Box> b;
    for (const auto& box : boxes.boxes())
      if (!(box.text == L"RegisterClassEx() failed" && box.caption == L"1410")) b.push_back(box);
    return b;
  }
  // Posts a key at a virtual time and waits until ziro has read the clock for it.
  void keyAt(int64_t ms, WPARAM code) {
    clockMs = ms;
    const int reads = counterReads.load();
    ASSERT_TRUE(PostMessageA(window(), WM_KEYDOWN, code, 0));
    ASSERT_TRUE(waitFor([&] { return counterReads.load() > reads; }));
    Sleep(20);  // the putEvent call that follows the reading, if any
  }

  jnihost::JniHost host;
  wine_tests::PluginLibrary dll;
  serialline::ImportPatch patch;
  boxwatcher::BoxWatcher boxes;
  jobject receiver;
  MsiRun run;
  std::thread runner;
  std::atomic<jint> result{-100};
};

TEST_F(ZiroTest, SettingsNatives) { wine_tests::expectSettingsNatives(dll, kClass, host, receiver); }

TEST_F(ZiroTest, OnlyZiroStaysEnabledWhateverTheOthersAreCalled) {
  const std::string longName(40, 'L');
  const struct {
    const char* label;
    std::vector<std::string> subkeys;
    std::vector<std::string> disabled;
    std::string own;              // the subkey that holds ziro's values
    std::vector<std::string> untouched;  // names too long for the enumeration
  } cases[] = {
      {"others and ziro's own", {"Kavrel", "Winamp", "PowerDVD"}, {"Winamp", "PowerDVD"}, "Kavrel", {}},
      {"own in other letter case", {"kavrel", "Winamp"}, {"Winamp"}, "kavrel", {}},
      {"no own key yet", {"Winamp"}, {"Winamp"}, "Kavrel", {}},
      {"a name of 32 letters or more", {longName, "Winamp"}, {"Winamp"}, "Kavrel", {longName}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    plugIns(c.subkeys);
    setRunValue();
    ASSERT_TRUE(start());
    stop();
    EXPECT_EQ(result.load(), 0);
    for (const std::string& name : c.disabled) EXPECT_EQ(enabled(name), 0) << name;
    for (const std::string& name : c.untouched) EXPECT_EQ(enabled(name), 1) << name;
    EXPECT_EQ(enabled(c.own), 1);
    EXPECT_EQ(filename(c.own), wine_tests::distPath("ziro.dll"));
    EXPECT_FALSE(runValuePresent());
  }
  EXPECT_TRUE(boxesBesidesClassExists().empty());
}

TEST_F(ZiroTest, WithoutTheUtilityTheBoxSaysSoAndNothingElseHappens) {
  RegDeleteTreeA(HKEY_CURRENT_USER, kZiroKey);
  setRunValue();
  EXPECT_EQ(run(host.env(), receiver), 1);
  EXPECT_EQ(window(), nullptr);
  EXPECT_TRUE(runValuePresent());
  ASSERT_TRUE(waitFor([&] { return !boxes.boxes().empty(); }));
  const auto b = boxes.boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].caption, L"Kavrel");
  EXPECT_EQ(b[0].text,
            L"Не удалось открыть реестр.\nЭто может быть из-за того, что не установлена утилита Ziro.");
}

TEST_F(ZiroTest, ASecondRunFindsTheClassRegisteredAndStillServes) {
  plugIns({"Kavrel"});
  ASSERT_TRUE(start());
  stop();
  ASSERT_TRUE(start());
  ASSERT_TRUE(waitFor([&] { return !boxes.boxes().empty(); }));
  const auto b = boxes.boxes();
  EXPECT_EQ(b.back().text, L"RegisterClassEx() failed");
  EXPECT_EQ(b.back().caption, L"1410");
  keyAt(200000, 0x31);
  EXPECT_EQ(host.calls().size(), 1u);
}

// A second run would show the class box, redo the registry step and make a second hook window.
TEST_F(ZiroTest, ASecondRunWhileOneRunsReturnsAtOnceAndTouchesNothing) {
  plugIns({"Kavrel"});
  ASSERT_TRUE(start());
  plugIns({"Kavrel", "Winamp"});
  setRunValue();
  const size_t shown = boxes.boxes().size();
  const wine_tests::SecondRun second = wine_tests::runOnAnotherThread(
      [&] { return run(host.env(), host.newReceiver(jnihost::PutEventForms::Code)); });
  EXPECT_TRUE(second.returned);
  EXPECT_EQ(second.result, 0);
  EXPECT_EQ(boxes.boxes().size(), shown);
  EXPECT_EQ(hookWindows().size(), 1u);
  EXPECT_EQ(enabled("Winamp"), 1) << "the registry left alone";
  EXPECT_TRUE(runValuePresent());
  keyAt(700000, 0x31);
  const auto calls = host.calls();
  ASSERT_EQ(calls.size(), 1u) << "the first run went on serving";
  EXPECT_EQ(calls[0].code, 0x31);
  stop();
  EXPECT_EQ(result.load(), 0);
}

TEST_F(ZiroTest, KeysArePacedOnTheCounterAcrossRuns) {
  plugIns({"Kavrel"});
  ASSERT_TRUE(start());
  const int64_t t = 500000;
  keyAt(t, 1);           // passes: far from any earlier delivery
  keyAt(t + 100, 2);     // dropped by the gate (200)
  keyAt(t + 250, 3);     // within the repeat gap (300) of key 1
  keyAt(t + 600, 4);     // 350 after key 3: not a repeat
  stop();
  // The last-delivery time outlives the run.
  ASSERT_TRUE(start());
  keyAt(t + 700, 5);     // 100 after key 4: dropped
  keyAt(t + 850, 6);     // 250 after key 4: a repeat
  const auto calls = host.calls();
  ASSERT_EQ(calls.size(), 4u);
  const int codes[] = {1, 3, 4, 6};
  const bool repeats[] = {false, true, false, true};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i].code, codes[i]) << i;
    EXPECT_EQ(calls[i].repeat, repeats[i]) << i;
    EXPECT_FALSE(calls[i].arrayForm);
  }
}

TEST_F(ZiroTest, SoakGivesBackEveryReferenceHandleAndByte) {
  plugIns({"Kavrel"});
  wine_tests::SoakCounter soak(host, wine_tests::kSoakEvents);
  clockStepMs = 300;  // each key past the gate
  ASSERT_TRUE(start());
  // In rounds, well inside a message queue's limit.
  for (int posted = 0; posted < wine_tests::kSoakEvents;) {
    for (int i = 0; i < 500; ++i, ++posted) ASSERT_TRUE(PostMessageA(window(), WM_KEYDOWN, 1 + posted % 50, 0));
    ASSERT_TRUE(waitFor([&] { return soak.calls() >= posted; }, 60000)) << soak.calls() << " of " << posted;
  }
  stop();
  soak.expectNothingKept();
}

TEST_F(ZiroTest, TheUtilityLoadsZiroFromTheRegistryAndItsKeysArrive) {
  plugIns({"Kavrel", "Winamp"});
  ASSERT_TRUE(start());
  EXPECT_EQ(utility("answers"),
            "WhatKeysDoYouWant 2097149\nUseWhenNotInFocus 1\nAreYouInFocus 1\nEnumerateProgrammableFunction 0\n");
  // The second key's state has a zero low word: nothing is posted for it.
  clockMs = 900000;
  EXPECT_EQ(utility("key 0x12345 1 0 0x26 0x10000"), "HandleKey 1\nHandleKey 1\nqueued keys 0\n");
  ASSERT_TRUE(waitFor([&] { return host.calls().size() >= 1; }));
  Sleep(200);
  const auto calls = host.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].code, 0x2345);
  EXPECT_FALSE(calls[0].repeat);
  EXPECT_NE(calls[0].thread, GetCurrentThreadId()) << "putEvent comes on the thread of nativeRun";
  EXPECT_TRUE(boxesBesidesClassExists().empty());
  EXPECT_EQ(utility("configure " + std::to_string(reinterpret_cast<uintptr_t>(window()))),
            "Configure 1\nbox About: Kavrel Ziro Remote Wonder plugin\n");
}

// The utility loads whatever "Filename" names: a path cut short would load nothing or another file.
TEST_F(ZiroTest, ALibraryPathLongerThan127CharactersIsStoredWhole) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + "ziro-long-path";
  std::vector<std::string> made{dir};
  while (dir.size() < 160) made.push_back(dir += "\\a-folder-with-a-rather-long-name");
  for (const std::string& d : made) CreateDirectoryA(d.c_str(), nullptr);
  const std::string copy = dir + "\\ziro.dll";
  ASSERT_TRUE(CopyFileA(wine_tests::distPath("ziro.dll").c_str(), copy.c_str(), FALSE)) << GetLastError();
  HMODULE longPathZiro = LoadLibraryA(copy.c_str());
  ASSERT_NE(longPathZiro, nullptr) << GetLastError();
  auto longRun = reinterpret_cast<MsiRun>(reinterpret_cast<void*>(
      GetProcAddress(longPathZiro, "_Java_com_tovasi_shared_hardware_signalReceiver_implementation_MSI_nativeRun@8")));
  ASSERT_NE(longRun, nullptr);
  plugIns({"Kavrel"});
  runner = std::thread([&] { result = longRun(host.env(), receiver); });
  ASSERT_TRUE(waitFor([&] { return window() != nullptr; }));
  EXPECT_GT(copy.size(), 127u);
  EXPECT_EQ(filename("Kavrel"), copy);
  EXPECT_EQ(utility("answers").substr(0, 26), "WhatKeysDoYouWant 2097149\n");
  stop();
  FreeLibrary(longPathZiro);
  DeleteFileA(copy.c_str());
  for (auto d = made.rbegin(); d != made.rend(); ++d) RemoveDirectoryA(d->c_str());
}

TEST_F(ZiroTest, WithoutTheHookWindowTheUtilityPostsNothing) {
  plugIns({"Kavrel"});
  ASSERT_TRUE(start());
  stop();
  ASSERT_EQ(window(), nullptr);
  EXPECT_EQ(utility("key 0x25 1"), "HandleKey 0\nbox Kavrel: NULL wnd\nqueued keys 0\n");
}

// Each failing registry call shows its own box and the step goes on with the rest; nativeRun still
// serves and ends normally.
TEST_F(ZiroTest, ARegistryCallThatFailsShowsTheRegistryBoxAndTheRunGoesOn) {
  serialline::ImportPatch failing;
  ASSERT_NE(failing.replace(dll.module(), "RegOpenKeyExA", reinterpret_cast<void*>(&openUnlessNamed)), nullptr);
  ASSERT_NE(failing.replace(dll.module(), "RegCreateKeyExA", reinterpret_cast<void*>(&createUnlessNamed)), nullptr);
  ASSERT_NE(failing.replace(dll.module(), "RegSetValueExA", reinterpret_cast<void*>(&setUnlessNamed)), nullptr);
  const struct {
    const char* label;
    std::string open, create, set;
    size_t registryBoxes;
    long winamp, powerDvd, own;  // "Enabled" afterwards, -1 for none
    bool filenameStored;
  } cases[] = {
      {"another plug-in's subkey will not open", "Winamp", "", "", 1, 1, 0, 1, true},
      {"no Enabled value will set", "", "", "Enabled", 3, 1, 1, -1, true},
      {"the Filename value will not set", "", "", "Filename", 1, 0, 0, 1, false},
      {"ziro's own subkey will not be created", "", "Kavrel", "", 1, 0, 0, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    plugIns({"Winamp", "PowerDVD"});
    setRunValue();
    openFailsFor = c.open;
    createFailsFor = c.create;
    setFailsFor = c.set;
    const size_t before = boxesBesidesClassExists().size();
    ASSERT_TRUE(start());
    stop();
    openFailsFor = createFailsFor = setFailsFor = "";
    EXPECT_EQ(result.load(), 0);
    const auto b = boxesBesidesClassExists();
    ASSERT_EQ(b.size() - before, c.registryBoxes);
    for (size_t i = before; i < b.size(); ++i) {
      EXPECT_EQ(b[i].text, L"error opening registry");
      EXPECT_EQ(b[i].caption, L"Kavrel");
      EXPECT_EQ(b[i].owner, nullptr);
    }
    EXPECT_EQ(enabled("Winamp"), c.winamp);
    EXPECT_EQ(enabled("PowerDVD"), c.powerDvd);
    EXPECT_EQ(enabled("Kavrel"), c.own);
    EXPECT_EQ(filename("Kavrel"), c.filenameStored ? wine_tests::distPath("ziro.dll") : "<none>");
    EXPECT_FALSE(runValuePresent());
  }
}

TEST_F(ZiroTest, AWalkOverAPlugInsKeyDeletedMeanwhileEndsAtTheFirstAnswer) {
  serialline::ImportPatch deleted;
  ASSERT_NE(deleted.replace(dll.module(), "RegEnumKeyExA", reinterpret_cast<void*>(&enumerateDeletedKey)), nullptr);
  plugIns({"Winamp"});
  enumerations = 0;
  ASSERT_TRUE(start());
  stop();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(enumerations.load(), 1) << "the walk went on past the deleted key's answer";
  EXPECT_EQ(enabled("Winamp"), 1) << "nothing was walked";
  EXPECT_EQ(enabled("Kavrel"), 1) << "the rest of the registry step still ran";
}

// Without its window nativeRun still enters its loop, which then takes the thread's own messages:
// only a quit posted to that thread ends it.
TEST_F(ZiroTest, WhenTheHookWindowCannotBeCreatedTheBoxSaysSoAndTheLoopWaitsForAQuit) {
  plugIns({"Kavrel"});
  serialline::ImportPatch failing;
  ASSERT_NE(failing.replace(dll.module(), "CreateWindowExA", reinterpret_cast<void*>(&noWindow)), nullptr);
  std::atomic<DWORD> thread{0};
  runner = std::thread([&] {
    thread = GetCurrentThreadId();
    result = run(host.env(), receiver);
  });
  EXPECT_TRUE(waitFor([&] { return !boxesBesidesClassExists().empty(); }));
  Sleep(200);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(result.load(), -100) << "nativeRun returned without a window";
  // Posted unconditionally: the fixture joins the thread.
  EXPECT_TRUE(PostThreadMessageA(thread.load(), WM_QUIT, 0, 0)) << GetLastError();
  EXPECT_TRUE(waitFor([&] { return result.load() != -100; }));
  EXPECT_EQ(result.load(), 0);
  const auto b = boxesBesidesClassExists();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].text, L"Creating window failed");
  EXPECT_EQ(b[0].caption, L"Kavrel");
  EXPECT_EQ(b[0].owner, nullptr);
}

// The utility passes its own window so the about box stays in front of it.
TEST_F(ZiroTest, ConfigureShowsTheAboutBoxOwnedByTheWindowItIsGiven) {
  using Configure = int(__cdecl*)(HWND);
  const auto configure = reinterpret_cast<Configure>(reinterpret_cast<void*>(GetProcAddress(dll.module(), "Configure")));
  ASSERT_NE(configure, nullptr);
  HWND utilityWindow = CreateWindowExA(0, "STATIC", "utility", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(utilityWindow, nullptr) << GetLastError();
  for (HWND owner : {utilityWindow, static_cast<HWND>(nullptr)}) {
    SCOPED_TRACE(owner ? "the utility's window" : "no window");
    const size_t before = boxes.boxes().size();
    EXPECT_EQ(configure(owner), IDOK);
    ASSERT_TRUE(waitFor([&] { return boxes.boxes().size() > before; }));
    const auto box = boxes.boxes().back();
    EXPECT_EQ(box.caption, L"About");
    EXPECT_EQ(box.text, L"Kavrel Ziro Remote Wonder plugin");
    EXPECT_EQ(box.owner, owner);
  }
  DestroyWindow(utilityWindow);
}

}  // namespace
