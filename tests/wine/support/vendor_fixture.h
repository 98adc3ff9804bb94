// What the tests of the plug-ins on vendor libraries share: the stand-in libraries' folders and
// PATH, a virtual clock behind the plug-in's performance counter and Sleep, nativeRun on a thread
// of its own that a test can end from inside a pause, and the checks every such plug-in owes.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "box_watcher.h"
#include "import_patch.h"
#include "jni_host.h"
#include "plugin_library.h"
#include "second_run.h"
#include "test_folders.h"

namespace wine_tests {

// The folder of a stand-in library variant ("full", "incomplete") below this test program.
std::string standinFolder(const std::string& variant);

// The platform's 16-bit system folder, where older installers put libraries: the Windows
// folder's System.
std::string sixteenBitSystemFolder();

// A copy of the plug-in from dist/ with the full stand-in library beside it, in a folder of its
// own below this test program; that folder.
std::string pluginBesideStandin(const std::string& pluginFile, const char* standinFile);

// A variant of a stand-in library loaded by the test for its control export, and so shared with
// the plug-in.
template <typename Control>
Control* loadStandin(const std::string& variant, const char* fileName, HMODULE* module = nullptr) {
  return loadStandinFrom<Control>(standinFolder(variant), fileName, module);
}

// The functions a stand-in recorded, in the order they were called.
template <typename Record>
std::vector<std::string> functionsCalled(const Record& record) {
  std::vector<std::string> names;
  for (int i = 0; i < record.count; ++i) names.push_back(record.calls[i].function);
  return names;
}

// A plug-in linked at load time against a maker's library that is nowhere to be found: Windows
// refuses to load it.
void expectLoadRefusedWithoutItsLibrary(const std::string& plugin);

// The plug-in's counter (10 MHz) and Sleep on a clock that only its pauses advance.
class VirtualClock {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t ms(int64_t n) { return n * 10'000; }
  static constexpr int64_t kStart = 3'600'000LL * 10'000;

  explicit VirtualClock(HMODULE plugin);
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  static int64_t now();
  // For a stand-in library that waits on this clock.
  static void advance(int32_t milliseconds);
  // Every pause the plug-in asked for, in ms, while keepPauses holds (a soak run turns it off).
  std::vector<DWORD> pauses() const { return pauses_; }
  bool keepPauses = true;
  // Checked at every pause: when true, the running thread ends there, as it would with the process.
  std::function<bool()> endRunWhen;
  // A run whose pauses pass this much virtual time is ended anyway.
  int64_t limit = kStart;

 private:
  static BOOL WINAPI queryCounter(LARGE_INTEGER* value);
  static BOOL WINAPI queryFrequency(LARGE_INTEGER* value);
  static void WINAPI sleep(DWORD milliseconds);

  serialline::ImportPatch patch_;
  std::vector<DWORD> pauses_;
};

// Runs nativeRun on a new thread with that thread's environment; returns once it has returned or
// the clock ended it. False when it did neither within a few seconds of real time.
bool runOnThread(jnihost::JniHost& host, jint(JNICALL* run)(JNIEnv*, jobject), jobject receiver,
                 DWORD* threadId = nullptr, bool* returned = nullptr);

// What a test of a plug-in on a stand-in library holds. The plug-in goes first, then the stand-in
// the test loaded, so that the plug-in's unload still finds its library.
template <typename Control>
class PluginOnStandinTest : public testing::Test {
 public:
  // Where a test puts the stand-in library, which decides what the plug-in finds.
  enum class Library {
    OnPath,
    Missing,
    IncompleteOnPath,
    InCurrentDirectory,  // the plug-in's folder being another
    InSixteenBitSystemFolder,
    BesideThePlugin,  // the current directory being another, with an incomplete library of the name
  };

 protected:
  // The plug-in's Java class, and the form of putEvent its receiver offers unless a test asks
  // for another.
  PluginOnStandinTest(const char* receiverClass, jnihost::PutEventForms forms)
      : receiverClass_(receiverClass), forms_(forms) {}
  ~PluginOnStandinTest() override {
    clock.reset();
    dll.reset();
    if (standin) FreeLibrary(standin);
  }

  // Puts the stand-in where library says and loads that copy for its control (none for Missing),
  // then loads the plug-in: from dist/, or for BesideThePlugin from its copy beside the stand-in.
  void loadOnStandin(Library library, const char* standinFile, const std::string& pluginFile) {
    std::string folder = standinFolder(library == Library::IncompleteOnPath ? "incomplete" : "full");
    std::string pluginFolder;
    switch (library) {
      case Library::OnPath:
      case Library::IncompleteOnPath:
        search.putOnPath(folder);
        break;
      case Library::InCurrentDirectory:
        search.enterFolder(folder);
        break;
      case Library::InSixteenBitSystemFolder:
        placed = std::make_unique<PlacedFile>(folder + "\\" + standinFile,
                                              sixteenBitSystemFolder() + "\\" + standinFile);
        folder = sixteenBitSystemFolder();
        break;
      case Library::BesideThePlugin:
        folder = pluginFolder = pluginBesideStandin(pluginFile, standinFile);
        search.enterFolder(standinFolder("incomplete"));
        break;
      case Library::Missing:
        break;
    }
    if (library != Library::Missing) control = loadStandinFrom<Control>(folder, standinFile, &standin);
    loadPlugin(pluginFile, pluginFolder);
  }
  // The plug-in from dist/ (or its copy in folder), its counter and Sleep on the virtual clock.
  void loadPlugin(const std::string& fileName, const std::string& folder = "") {
    pluginFile_ = fileName;
    pluginFolder_ = folder;
    dll = std::make_unique<PluginLibrary>(fileName, folder);
    clock = std::make_unique<VirtualClock>(dll->module());
  }
  // The plug-in unloaded and loaded again, as by a new process: a run that the clock ended never
  // returned, so the plug-in would still count it as running.
  void reloadPlugin() {
    const std::function<bool()> endRunWhen = clock->endRunWhen;
    clock.reset();
    dll.reset();
    loadPlugin(pluginFile_, pluginFolder_);
    clock->endRunWhen = endRunWhen;
  }
  bool run(bool* returned = nullptr) { return run(forms_, returned); }
  bool run(jnihost::PutEventForms forms, bool* returned = nullptr) {
    return runOnThread(host, runNative(), host.newReceiver(forms), &runThread, returned);
  }
  void setCallbackFrequency(jint ms) {
    dll->native<IntSetter>(receiverClass_, "nativeSetCallbackFrequency", 12)(host.env(), nullptr, ms);
  }
  std::vector<std::string> functionsCalled() const { return wine_tests::functionsCalled(control->record); }
  std::vector<std::vector<int32_t>> trains() const {
    std::vector<std::vector<int32_t>> t;
    for (const jnihost::PutEventCall& c : host.calls()) t.push_back(c.train);
    return t;
  }
  std::vector<int32_t> codes() const {
    std::vector<int32_t> c;
    for (const jnihost::PutEventCall& call : host.calls()) c.push_back(call.code);
    return c;
  }

  // Runs the script the test has set. At the first putEvent, a second nativeRun from a thread of
  // its own returns 0 at once: no library call, no box, no pause, no event of its own. What the
  // first run delivers, before and after, is the caller's to check.
  void expectSecondRunReturnsAtOnce() {
    SecondRun second;
    bool made = false;
    int32_t libraryCalls = -1;
    size_t newBoxes = 0;
    size_t newPauses = 0;
    host.setPutEventAnswer([&](const jnihost::PutEventCall&) {
      if (made) return 0;
      made = true;
      const int32_t callsBefore = control->record.count;
      const size_t boxesBefore = boxes.boxes().size();
      const size_t pausesBefore = clock->pauses().size();
      second = runOnAnotherThread([&] { return runNative()(host.env(), host.newReceiver(forms_)); });
      libraryCalls = control->record.count - callsBefore;
      newBoxes = boxes.boxes().size() - boxesBefore;
      newPauses = clock->pauses().size() - pausesBefore;
      return 0;
    });
    const bool ended = run();
    host.setPutEventAnswer([](const jnihost::PutEventCall&) { return 0; });  // it holds this call's locals
    ASSERT_TRUE(ended);
    ASSERT_TRUE(made) << "the first run delivered nothing";
    EXPECT_TRUE(second.returned);
    EXPECT_EQ(second.result, 0);
    EXPECT_EQ(libraryCalls, 0);
    EXPECT_EQ(newBoxes, 0u);
    EXPECT_EQ(newPauses, 0u);
    for (const jnihost::PutEventCall& call : host.calls()) EXPECT_EQ(call.thread, runThread) << "only the first run delivers";
  }

  // Two runs of one script, the second after the first returned: the second starts afresh,
  // calling the library as the first did, with the same boxes and the same events.
  void expectRunAfterOneReturnedStartsAfresh(const std::function<void()>& scriptRun) {
    std::vector<std::string> functions[2];
    size_t shown[2] = {};
    size_t events[2] = {};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i == 0 ? "first run" : "second run");
      control->record.count = 0;
      scriptRun();
      bool returned = false;
      ASSERT_TRUE(run(&returned));
      ASSERT_TRUE(returned);
      functions[i] = functionsCalled();
      shown[i] = boxes.boxes().size();
      events[i] = host.calls().size();
    }
    EXPECT_EQ(functions[1], functions[0]);
    EXPECT_EQ(shown[1], 2 * shown[0]);
    ASSERT_EQ(events[1], 2 * events[0]);
    const std::vector<jnihost::PutEventCall> calls = host.calls();
    for (size_t i = 0; i < events[0]; ++i) {
      const jnihost::PutEventCall& again = calls[events[0] + i];
      EXPECT_EQ(again.train, calls[i].train) << i;
      EXPECT_EQ(again.code, calls[i].code) << i;
      EXPECT_EQ(again.repeat, calls[i].repeat) << i << ": pacing starts afresh too";
    }
  }

  // Runs the script the test has set, with its first NewIntArray failing as in a VM out of
  // memory: that event is dropped, the error printed and cleared before any other JNI call (the
  // stand-in aborts on one), and the next event arrives as next.
  void expectFailedArrayDropsItsEventOnly(const std::vector<int32_t>& next) {
    host.failNewIntArrays(1);
    ASSERT_TRUE(run());
    EXPECT_EQ(trains(), std::vector<std::vector<int32_t>>{next});
    EXPECT_EQ(host.exceptionsDescribed(), 1);
    EXPECT_LE(host.liveLocalRefs(), 1) << "every array released";
  }

  SearchSetting search;
  std::unique_ptr<PlacedFile> placed;  // removed after the libraries are unloaded
  HMODULE standin = nullptr;
  Control* control = nullptr;
  jnihost::JniHost host;
  std::unique_ptr<PluginLibrary> dll;
  std::unique_ptr<VirtualClock> clock;
  boxwatcher::BoxWatcher boxes;
  DWORD runThread = 0;

 private:
  using NativeRun = jint(JNICALL*)(JNIEnv*, jobject);
  NativeRun runNative() const { return dll->native<NativeRun>(receiverClass_, "nativeRun", 8); }

  const char* receiverClass_;
  jnihost::PutEventForms forms_;
  std::string pluginFile_;
  std::string pluginFolder_;
};

}  // namespace wine_tests
