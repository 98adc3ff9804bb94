// The shipped vidchip DLL linked against a stand-in averapi.dll: loading without it, the tuner
// messages, key bytes, 10 ms polling and pacing without forced delivery on a virtual clock,
// AVER_Free only from nativeClose, and one run at a time.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "averapi_control.h"
#include "box_watcher.h"
#include "plugin_expectations.h"
#include "plugin_library.h"
#include "resource_snapshot.h"
#include "vendor_fixture.h"

namespace wine_tests {
namespace {

using jnihost::PutEventCall;
using jnihost::PutEventForms;
using vendorlib::AverApiControl;
using vendorlib::AverRead;

const wchar_t kTunerMissing[] =
    L"Не удалось найти ТВ-тюнер AverMedia.\nДля работы Kavrel требуются обязательно родные драйвера!\n"
    L"Скачать их свежие версии можно с сайта http://www.avermedia.com.";
const wchar_t kTunerError[] = L"Ошибка при работе с ТВ-тюнером.";

TEST(VidchipLoading, FailsWithoutAverapi) { expectLoadRefusedWithoutItsLibrary("vidchip.dll"); }

class VidchipTest : public PluginOnStandinTest<AverApiControl> {
 protected:
  VidchipTest() : PluginOnStandinTest("Aver30x", PutEventForms::Code) {
    search.putOnPath(standinFolder("full"));
    control = loadStandin<AverApiControl>("full", "averapi.dll", &standin);
    control->record = {};
    control->record.clock = &VirtualClock::now;
    control->nextRead = control->readCount = 0;
    control->hwInitResult = 0;
    loadPlugin("vidchip.dll");
    host.setClock(&VirtualClock::now);
  }
  void script(const std::vector<AverRead>& reads) {
    for (size_t i = 0; i < reads.size(); ++i) control->reads[i] = reads[i];
    control->readCount = static_cast<int32_t>(reads.size());
    control->nextRead = 0;
    control->replays = 0;
  }
  std::vector<std::wstring> boxTexts() const {
    std::vector<std::wstring> texts;
    for (const auto& box : boxes.boxes()) {
      EXPECT_EQ(box.caption, L"Kavrel");
      EXPECT_FALSE(box.icon);
      texts.push_back(box.text);
    }
    return texts;
  }
};

TEST_F(VidchipTest, SettingsNativesStoreAnyValue) {
  expectSettingsNatives(*dll, "Aver30x", host, host.newReceiver(PutEventForms::Code));
}

TEST_F(VidchipTest, KeyBytesArePolledEvery10msUntilTheLibraryFails) {
  setCallbackFrequency(0);
  script({{0, 0}, {0, 255}, {0, 1}, {0, 0}, {0, 128}});
  ASSERT_TRUE(run());
  std::vector<int32_t> codes;
  for (const PutEventCall& call : host.calls()) {
    EXPECT_FALSE(call.arrayForm);
    EXPECT_EQ(call.thread, runThread);
    codes.push_back(call.code);
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{255, 1, 128})) << "bytes as 1 to 255; 0 is no key";
  EXPECT_FALSE(host.calls().front().repeat) << "the first key is no repeat";
  EXPECT_EQ(clock->pauses(), std::vector<DWORD>(2, 10));
  EXPECT_EQ(boxTexts(), std::vector<std::wstring>{kTunerError});
  std::vector<std::string> expected{"AVER_HWInit"};
  expected.insert(expected.end(), 6, "AVER_GetRemoteData");
  EXPECT_EQ(functionsCalled(), expected) << "no AVER_Free without nativeClose";
  for (int i = 0; i < control->record.count; ++i) EXPECT_EQ(control->record.calls[i].thread, runThread);
}

TEST_F(VidchipTest, AnExceptionFromPutEventIsPrintedAndClearedAndPollingGoesOn) {
  setCallbackFrequency(0);
  host.setPutEventThrows([](const PutEventCall& call) {
    return call.code == 1 ? std::string("java/lang/RuntimeException") : std::string();
  });
  script({{0, 1}, {0, 2}});
  ASSERT_TRUE(run());
  ASSERT_EQ(host.calls().size(), 2u);
  EXPECT_EQ(host.calls()[1].code, 2);
  EXPECT_EQ(host.exceptionsDescribed(), 1);
  EXPECT_EQ(host.pendingException(host.env()), "");
}

TEST_F(VidchipTest, SoakGivesBackEveryReferenceHandleAndByte) {
  SoakCounter soak(host, kSoakEvents);
  // A key, then 200 ms without one: each key past the gate.
  std::vector<AverRead> reads{{0, 7}};
  reads.insert(reads.end(), 20, AverRead{0, 0});
  script(reads);
  control->replays = kSoakEvents - 1;
  clock->keepPauses = false;
  ASSERT_TRUE(run());
  EXPECT_EQ(soak.calls(), kSoakEvents);
  soak.expectNothingKept();
}

TEST_F(VidchipTest, TunerNotFoundShowsItsMessageAndReadsAllTheSame) {
  control->hwInitResult = 1;
  script({{0, 42}});
  ASSERT_TRUE(run());
  EXPECT_EQ(boxTexts(), (std::vector<std::wstring>{kTunerMissing, kTunerError}));
  ASSERT_EQ(host.calls().size(), 1u);
  EXPECT_EQ(host.calls()[0].code, 42);
}

TEST_F(VidchipTest, GateAndRepeatFlagWithoutForcedDelivery) {
  host.setPutEventAnswer([](const PutEventCall&) { return -1; });
  std::vector<AverRead> reads;
  auto idle = [&reads](int polls) { reads.insert(reads.end(), polls, AverRead{0, 0}); };
  reads.push_back({0, 7});  // 0 ms: delivered
  idle(15);
  reads.push_back({0, 7});  // 150 ms: dropped
  idle(9);
  reads.push_back({0, 7});  // 250 ms: delivered, a repeat
  reads.push_back({0, 7});  // 250 ms: dropped: the -1 forces nothing
  idle(30);
  reads.push_back({0, 7});  // 560 ms: delivered, 310 ms after the last one
  script(reads);
  ASSERT_TRUE(run());
  std::vector<int64_t> at;
  std::vector<bool> repeats;
  for (const PutEventCall& call : host.calls()) {
    at.push_back((call.clock - VirtualClock::kStart) / VirtualClock::ms(1));
    repeats.push_back(call.repeat);
  }
  EXPECT_EQ(at, (std::vector<int64_t>{0, 250, 560}));
  EXPECT_EQ(repeats, (std::vector<bool>{false, true, false}));
}

TEST_F(VidchipTest, SecondRunWhileOneRunsReturnsAtOnce) {
  setCallbackFrequency(0);
  script({{0, 5}, {0, 0}, {0, 6}});
  expectSecondRunReturnsAtOnce();
  EXPECT_EQ(codes(), (std::vector<int32_t>{5, 6})) << "the first run went on polling";
  EXPECT_EQ(control->record.countOf("AVER_HWInit"), 1);
}

// A key at the virtual instant the first run delivered one: only fresh pacing lets it through.
TEST_F(VidchipTest, ARunAfterOneThatReturnedStartsAfresh) {
  expectRunAfterOneReturnedStartsAfresh([this] { script({{0, 5}}); });
  EXPECT_EQ(codes(), (std::vector<int32_t>{5, 5}));
}

TEST_F(VidchipTest, CloseCallsAverFreeAndNothingElse) {
  dll->native<VoidNative>("Aver30x", "nativeClose", 8)(host.env(), nullptr);
  EXPECT_EQ(functionsCalled(), std::vector<std::string>{"AVER_Free"});
  EXPECT_EQ(control->record.calls[0].thread, GetCurrentThreadId());
}

TEST_F(VidchipTest, ClassWithoutCodePutEventReturnsSilentlyBeforeTheTuner) {
  script({{0, 5}});
  ASSERT_TRUE(run(PutEventForms::Array));
  EXPECT_EQ(control->record.count, 0);
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace wine_tests
