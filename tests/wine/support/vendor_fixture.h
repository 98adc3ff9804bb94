// What the tests of the plug-ins on vendor libraries share: the stand-in libraries' folders and
// PATH, a virtual clock behind the plug-in's performance counter and Sleep, and nativeRun on a
// thread of its own that a test can end from inside a pause.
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
    dll = std::make_unique<PluginLibrary>(fileName, folder);
    clock = std::make_unique<VirtualClock>(dll->module());
  }
  bool run(bool* returned = nullptr) { return run(forms_, returned); }
  bool run(jnihost::PutEventForms forms, bool* returned = nullptr) {
    using RunNative = jint(JNICALL*)(JNIEnv*, jobject);
    return runOnThread(host, dll->native<RunNative>(receiverClass_, "nativeRun", 8), host.newReceiver(forms),
                       &runThread, returned);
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
  const char* receiverClass_;
  jnihost::PutEventForms forms_;
};

}  // namespace wine_tests
