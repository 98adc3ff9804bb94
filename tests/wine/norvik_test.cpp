// The shipped norvik DLL linked against a stand-in DWUSBAPI.dll that exports only C++-decorated
// names: loading without it, the tuner message, the error mode, key values, pacing with forced
// delivery on a virtual clock that the library's own waits advance, and one run at a time.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "box_watcher.h"
#include "dwusbapi_control.h"
#include "plugin_expectations.h"
#include "plugin_library.h"
#include "resource_snapshot.h"
#include "vendor_fixture.h"

namespace wine_tests {
namespace {

using jnihost::PutEventCall;
using jnihost::PutEventForms;
using vendorlib::DwKey;
using vendorlib::DwUsbApiControl;
constexpr UINT kNoSystemBoxes = 0x8001;
constexpr int32_t kNoKey = 255;

TEST(NorvikLoading, FailsWithoutDwusbapi) { expectLoadRefusedWithoutItsLibrary("norvik.dll"); }

class NorvikTest : public PluginOnStandinTest<DwUsbApiControl> {
 protected:
  NorvikTest() : PluginOnStandinTest("IgorPlug", PutEventForms::Code) {
    SetErrorMode(0);
    search.putOnPath(standinFolder("full"));
    control = loadStandin<DwUsbApiControl>("full", "DWUSBAPI.dll", &standin);
    control->record = {};
    control->record.clock = &VirtualClock::now;
    control->wait = &VirtualClock::advance;
    control->nextKey = control->keyCount = 0;
    control->initDevResult = 0;
    loadPlugin("norvik.dll");
    host.setClock(&VirtualClock::now);
  }
  void script(const std::vector<DwKey>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) control->keys[i] = keys[i];
    control->keyCount = static_cast<int32_t>(keys.size());
    control->nextKey = 0;
    control->replays = 0;
  }
};

TEST_F(NorvikTest, SettingsNativesStoreAnyValue) {
  expectSettingsNatives(*dll, "IgorPlug", host, host.newReceiver(PutEventForms::Code));
}

TEST_F(NorvikTest, KeyValuesUntilMinusOneEndsTheRun) {
  setCallbackFrequency(0);
  script({{0, 0}, {254, 0}, {kNoKey, 0}, {-2, 0}, {1000, 0}, {-1, 0}, {7, 0}});
  ASSERT_TRUE(run());
  std::vector<int32_t> codes;
  for (const PutEventCall& call : host.calls()) {
    EXPECT_FALSE(call.arrayForm);
    EXPECT_EQ(call.thread, runThread);
    codes.push_back(call.code);
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{0, 254, -2, 1000}));
  EXPECT_TRUE(clock->pauses().empty()) << "no pause after a key or a 255";
  EXPECT_EQ(SetErrorMode(0), kNoSystemBoxes);
  EXPECT_TRUE(boxes.boxes().empty());
  std::vector<std::string> expected{"DW_InitDevCtl", "DW_InitRCCtl"};
  expected.insert(expected.end(), 6, "DW_ReadRCKey");
  EXPECT_EQ(functionsCalled(), expected) << "nothing read after the -1";
  for (int i = 0; i < control->record.count; ++i) EXPECT_EQ(control->record.calls[i].thread, runThread);
}

TEST_F(NorvikTest, UnreachableTunerShowsItsMessageAndOpensNothingMore) {
  control->initDevResult = 3;
  ASSERT_TRUE(run());
  const std::vector<boxwatcher::Box> shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, L"Kavrel");
  EXPECT_EQ(shown[0].text, L"Не удалось получить доступ к тюнеру Norvik");
  EXPECT_FALSE(shown[0].icon);
  EXPECT_EQ(functionsCalled(), std::vector<std::string>{"DW_InitDevCtl"});
  EXPECT_EQ(SetErrorMode(0), kNoSystemBoxes) << "set before the tuner is touched";
}

TEST_F(NorvikTest, ClassWithoutCodePutEventReturnsSilentlyWithTheTunerOpened) {
  script({{5, 0}});
  ASSERT_TRUE(run(PutEventForms::Array));
  EXPECT_EQ(functionsCalled(), (std::vector<std::string>{"DW_InitDevCtl", "DW_InitRCCtl"}));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_TRUE(host.calls().empty());
}

TEST_F(NorvikTest, GateRepeatFlagAndForcedDelivery) {
  host.setPutEventAnswer([](const PutEventCall& call) { return call.code == 1 ? -1 : 0; });
  // A key's time is read before the library's wait for the next one: a 255 after a wait moves
  // the key that follows it to the end of that wait.
  script({{1, 0},                  // 0 ms: delivered, answered -1
          {kNoKey, 150}, {2, 0},   // 150 ms: forced through, a repeat
          {kNoKey, 150}, {3, 0},   // 300 ms: dropped, then a 20 ms pause
          {kNoKey, 130}, {4, 0},   // 450 ms: exactly 300 ms after the delivery: a repeat
          {kNoKey, 301}, {5, 0}}); // 751 ms: 301 ms after it
  ASSERT_TRUE(run());
  std::vector<int32_t> codes;
  std::vector<int64_t> at;
  std::vector<bool> repeats;
  for (const PutEventCall& call : host.calls()) {
    codes.push_back(call.code);
    at.push_back((call.clock - VirtualClock::kStart) / VirtualClock::ms(1));
    repeats.push_back(call.repeat);
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{1, 2, 4, 5}));
  EXPECT_EQ(at, (std::vector<int64_t>{0, 150, 450, 751}));
  EXPECT_EQ(repeats, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(clock->pauses(), std::vector<DWORD>{20});
}

// The tuner is opened before putEvent is bound, so a second run must be turned away before it.
TEST_F(NorvikTest, SecondRunWhileOneRunsReturnsAtOnce) {
  setCallbackFrequency(0);
  script({{5, 0}, {kNoKey, 0}, {6, 0}});
  expectSecondRunReturnsAtOnce();
  EXPECT_EQ(codes(), (std::vector<int32_t>{5, 6})) << "the first run went on reading";
  EXPECT_EQ(control->record.countOf("DW_InitDevCtl"), 1);
}

// A key at the virtual instant the first run delivered one: only fresh pacing lets it through.
TEST_F(NorvikTest, ARunAfterOneThatEndedStartsAfreshFromTheTunersInitialisation) {
  expectRunAfterOneReturnedStartsAfresh([this] { script({{5, 0}}); });
  EXPECT_EQ(functionsCalled(), (std::vector<std::string>{"DW_InitDevCtl", "DW_InitRCCtl", "DW_ReadRCKey", "DW_ReadRCKey"}));
}

TEST_F(NorvikTest, SoakGivesBackEveryReferenceHandleAndByte) {
  SoakCounter soak(host, kSoakEvents);
  script({{7, 0}, {kNoKey, 250}});  // a key, then the library waits 250 ms: each key past the gate
  control->replays = kSoakEvents - 1;
  clock->keepPauses = false;
  ASSERT_TRUE(run());
  EXPECT_EQ(soak.calls(), kSoakEvents);
  soak.expectNothingKept();
}

}  // namespace
}  // namespace wine_tests
