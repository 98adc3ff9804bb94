// The shipped vistar DLL, copied beside a stand-in cardpult.dll: loading without cardpult, the
// device search with its case folding in cardpult's own list, polling every 20 ms and pacing on a
// virtual clock, the GetCode error box, nothing of cardpult touched without putEvent or while a
// run is going on, and a failed Java array.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "box_watcher.h"
#include "cardpult_control.h"
#include "plugin_expectations.h"
#include "plugin_library.h"
#include "resource_snapshot.h"
#include "vendor_fixture.h"

namespace wine_tests {
namespace {

using cardpultstandin::CardPultControl;
using cardpultstandin::CodeRead;
using jnihost::PutEventCall;
using jnihost::PutEventForms;
using Names = std::vector<std::string>;
using Train = std::vector<int32_t>;
using RunNative = jint(JNICALL*)(JNIEnv*, jobject);

constexpr uint8_t kNoKey = 255;
constexpr int32_t kEFail = static_cast<int32_t>(0x80004005);

// vistar.dll from dist/, copied into folder, as a user puts it beside cardpult.dll.
std::string copyVistarInto(const std::string& folder) {
  CreateDirectoryA(folder.c_str(), nullptr);
  EXPECT_TRUE(CopyFileA(distPath("vistar.dll").c_str(), (folder + "\\vistar.dll").c_str(), FALSE)) << GetLastError();
  return folder;
}

TEST(VistarLoading, FailsWithoutCardpult) {
  ASSERT_EQ(GetModuleHandleA("cardpult.dll"), nullptr);
  const std::string folder = copyVistarInto(testFolder("vistar-alone"));
  const HMODULE module = LoadLibraryExA((folder + "\\vistar.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD error = GetLastError();
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  if (module) FreeLibrary(module);
}

class VistarTest : public PluginOnStandinTest<CardPultControl> {
 protected:
  VistarTest() : PluginOnStandinTest("Vistar", PutEventForms::Array) {
    const std::string folder = copyVistarInto(testFolder("cardpult"));
    control = loadStandinFrom<CardPultControl>(folder, "cardpult.dll", &standin);
    loadPlugin("vistar.dll", folder);
    clock->endRunWhen = [this] { return control->codesUsedUp; };
    host.setClock(&VirtualClock::now);
  }
  void SetUp() override { ASSERT_NE(control, nullptr) << "the stand-in cardpult.dll and its control"; }

  void script(const Names& devices, const std::vector<CodeRead>& codes) {
    *control = CardPultControl{};
    control->record.clock = &VirtualClock::now;
    for (size_t i = 0; i < devices.size(); ++i) devices[i].copy(control->devices[i].name, 259);
    control->deviceCount = static_cast<int32_t>(devices.size());
    for (size_t i = 0; i < codes.size(); ++i) control->codes[i] = codes[i];
    control->codeCount = static_cast<int32_t>(codes.size());
  }
  static std::vector<CodeRead> keys(const std::vector<uint8_t>& bytes) {
    std::vector<CodeRead> codes;
    for (uint8_t b : bytes) codes.push_back({0, b});
    return codes;
  }
  std::vector<int32_t> argumentsOf(const char* function) const {
    std::vector<int32_t> args;
    for (int i = 0; i < control->record.count; ++i)
      if (std::string(control->record.calls[i].function) == function) args.push_back(control->record.calls[i].args[0]);
    return args;
  }
  Names names() const {
    Names n;
    for (int i = 0; i < control->deviceCount; ++i) n.push_back(control->devices[i].name);
    return n;
  }
};

TEST_F(VistarTest, SettingsNativesStoreAnyValue) {
  expectSettingsNatives(*dll, "Vistar", host, host.newReceiver(PutEventForms::Array));
}

TEST_F(VistarTest, SelectsTheFirstVistarOrFalconNameUpperCasingTheNamesInCardpultsList) {
  const struct {
    Names devices;
    int32_t selected;
    Names namesAfter;
  } cases[] = {
      {{"TV Capture", "Vistar PCI Capture", "Falcon Video"}, 1, {"TV CAPTURE", "VISTAR PCI CAPTURE", "Falcon Video"}},
      {{"TV Capture", "Falcon Video"}, 1, {"TV CAPTURE", "FALCON VIDEO"}},
      {{"vistar tv"}, 0, {"VISTAR TV"}},
      {{"TV Capture", "Webcam"}, 3, {"TV CAPTURE", "WEBCAM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.devices.empty() ? "" : c.devices.front() + "...");
    reloadPlugin();  // the run polls on until the clock ends it, and never returns
    script(c.devices, {});
    ASSERT_TRUE(run());
    EXPECT_EQ(argumentsOf("SelectDevice"), std::vector<int32_t>{c.selected});
    EXPECT_EQ(names(), c.namesAfter);
    std::vector<std::string> expected{"construct"};
    const size_t asked = c.selected < static_cast<int32_t>(c.devices.size()) ? c.selected + 1 : c.devices.size() + 1;
    expected.insert(expected.end(), asked, "GetDeviceName");
    expected.insert(expected.end(), {"SelectDevice", "GetCode"});
    EXPECT_EQ(functionsCalled(), expected);
    for (int i = 0; i < control->record.count; ++i) EXPECT_EQ(control->record.calls[i].thread, runThread);
  }
}

TEST_F(VistarTest, NoCardSelectsOnePastTheEndAndPollsEvery20msWithoutEvents) {
  script({}, keys(std::vector<uint8_t>(10, kNoKey)));
  bool returned = true;
  ASSERT_TRUE(run(PutEventForms::Array, &returned));
  EXPECT_FALSE(returned) << "nativeRun polls on";
  EXPECT_EQ(argumentsOf("GetDeviceName"), std::vector<int32_t>{0});
  EXPECT_EQ(argumentsOf("SelectDevice"), std::vector<int32_t>{1});
  EXPECT_EQ(control->record.countOf("GetCode"), 11);
  EXPECT_EQ(clock->pauses(), std::vector<DWORD>(11, 20));
  EXPECT_TRUE(host.calls().empty());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(VistarTest, KeyBytesAreDeliveredAsOneElementArraysWithoutPauseAfterADelivery) {
  setCallbackFrequency(0);
  script({"Vistar"}, keys({0, kNoKey, 254, 1, kNoKey, 128}));
  ASSERT_TRUE(run());
  EXPECT_EQ(trains(), (std::vector<Train>{{0}, {254}, {1}, {128}}));
  // After each of the two empty polls and the end of the script, none after a key.
  EXPECT_EQ(clock->pauses(), std::vector<DWORD>(3, 20));
  for (const PutEventCall& call : host.calls()) {
    EXPECT_TRUE(call.arrayForm);
    EXPECT_EQ(call.thread, runThread);
    EXPECT_EQ(call.liveLocalRefs, 2) << "the receiver's class and the one array";
  }
  EXPECT_LE(host.liveLocalRefs(), 1) << "every array released";
}

TEST_F(VistarTest, HeldKeyPassesTheGateOncePerCallbackFrequencyWhateverPutEventAnswers) {
  setCallbackFrequency(200);
  dll->native<IntSetter>("Vistar", "nativeSetRepeatGap", 12)(host.env(), nullptr, 300);
  host.setPutEventAnswer([](const PutEventCall&) { return -1; });
  script({"Vistar"}, keys(std::vector<uint8_t>(40, 9)));
  ASSERT_TRUE(run());
  std::vector<int64_t> at;
  std::vector<bool> repeats;
  for (const PutEventCall& call : host.calls()) {
    at.push_back((call.clock - VirtualClock::kStart) / VirtualClock::ms(1));
    repeats.push_back(call.repeat);
    EXPECT_EQ(call.thread, runThread);
  }
  // A gated poll costs 20 ms, a delivery none: ten polls per 200 ms, the first one delivered.
  EXPECT_EQ(at, (std::vector<int64_t>{0, 200, 400, 600}));
  EXPECT_EQ(repeats, (std::vector<bool>{false, true, true, true}));
}

TEST_F(VistarTest, SoakGivesBackEveryReferenceHandleAndByte) {
  SoakCounter soak(host, kSoakEvents);
  // A key, then 200 ms without one: each key past the gate.
  std::vector<uint8_t> bytes{7};
  bytes.insert(bytes.end(), 10, kNoKey);
  script({"Vistar"}, keys(bytes));
  control->replays = kSoakEvents - 1;
  clock->keepPauses = false;
  ASSERT_TRUE(run());
  EXPECT_EQ(soak.calls(), kSoakEvents);
  soak.expectNothingKept();
}

TEST_F(VistarTest, GetCodeFailureShowsTheErrorBoxAndEndsTheRun) {
  for (const int32_t failure : {1, -1, kEFail}) {
    SCOPED_TRACE(failure);
    const size_t boxesBefore = boxes.boxes().size();
    const size_t callsBefore = host.calls().size();
    script({"Vistar"}, {{0, 5}, {failure, kNoKey}, {0, 6}});
    bool returned = false;
    ASSERT_TRUE(run(PutEventForms::Array, &returned));
    EXPECT_TRUE(returned) << "nativeRun returns once the box is closed";
    EXPECT_EQ(control->record.countOf("GetCode"), 2) << "no poll after the failure";
    EXPECT_EQ(host.calls().size(), callsBefore + 1);
    const std::vector<boxwatcher::Box> shown = boxes.boxes();
    ASSERT_EQ(shown.size(), boxesBefore + 1);
    EXPECT_EQ(shown.back().caption, L"Kavrel error");
    EXPECT_EQ(shown.back().text, L"remote->GetCode error");
    EXPECT_FALSE(shown.back().icon);
    EXPECT_EQ(shown.back().owner, nullptr);
  }
}

// A second selection would release the filter and property set that the first loop polls.
TEST_F(VistarTest, SecondRunWhileOneRunsReturnsAtOnce) {
  setCallbackFrequency(0);
  script({"Vistar"}, keys({5, kNoKey, 6}));
  expectSecondRunReturnsAtOnce();
  EXPECT_EQ(trains(), (std::vector<Train>{{5}, {6}})) << "the first run went on polling";
  EXPECT_EQ(control->record.countOf("construct"), 1);
  EXPECT_EQ(control->record.countOf("SelectDevice"), 1);
}

TEST_F(VistarTest, ARunAfterOneThatReturnedSearchesAndSelectsAfresh) {
  expectRunAfterOneReturnedStartsAfresh([this] { script({"TV Capture", "Vistar"}, {{0, 5}, {1, kNoKey}}); });
  EXPECT_EQ(argumentsOf("SelectDevice"), std::vector<int32_t>{1});
}

TEST_F(VistarTest, AnArrayTheVmCannotMakeDropsOnlyItsKey) {
  setCallbackFrequency(0);
  script({"Vistar"}, keys({5, 6}));
  expectFailedArrayDropsItsEventOnly({6});
}

TEST_F(VistarTest, ClassWithoutArrayPutEventReturnsBeforeCardpultIsTouched) {
  script({"Vistar"}, keys({5}));
  jobject receiver = host.newReceiver(PutEventForms::Code);
  const jint result = dll->native<RunNative>("Vistar", "nativeRun", 8)(host.env(), receiver);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(host.pendingException(host.env()), "java/lang/NoSuchMethodError");
  EXPECT_EQ(control->record.count, 0);
}

}  // namespace
}  // namespace wine_tests
