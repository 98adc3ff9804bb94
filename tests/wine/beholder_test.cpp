// The shipped beholder DLL on a stand-in BeholdRC.dll: the library bound at load from the
// platform's folders and the plug-in's own, never the current directory; the tuner message, card
// opening, the codes that are keys, the 30 ms polling and the pacing on a virtual clock, one run at
// a time, and UnInit at unload.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "beholdrc_control.h"
#include "box_watcher.h"
#include "plugin_expectations.h"
#include "plugin_library.h"
#include "resource_snapshot.h"
#include "vendor_fixture.h"

namespace wine_tests {
namespace {

using jnihost::PutEventCall;
using jnihost::PutEventForms;
using vendorlib::BeholdRcControl;
using Train = std::vector<int32_t>;
constexpr int64_t ms(int64_t n) { return VirtualClock::ms(n); }

const wchar_t kTunerMessage[] =
    L"Тюнер Beholder не найден!\nЭто может быть потому, что у вас установлена старая программа или драйвера "
    L"Beholder.\nПожалуйста, обновите их с сайта http://www.beholder.ru.";

class BeholderTest : public PluginOnStandinTest<BeholdRcControl> {
 protected:
  BeholderTest() : PluginOnStandinTest("Beholder", PutEventForms::Array) {}

  void load(Library library) {
    loadOnStandin(library, "BeholdRC.dll", "beholder.dll");
    if (control) control->record.clock = &VirtualClock::now;
    clock->endRunWhen = [this] { return control && control->codesUsedUp; };
  }

  void script(int32_t cards, std::vector<int32_t> opens, std::vector<int32_t> codes) {
    control->cardCount = cards;
    for (size_t i = 0; i < opens.size(); ++i) control->openResults[i] = opens[i];
    for (size_t i = 0; i < codes.size(); ++i) control->codes[i] = codes[i];
    control->codeCount = static_cast<int32_t>(codes.size());
    control->nextCode = 0;
    control->replays = 0;
    control->codesUsedUp = false;
  }
};

TEST_F(BeholderTest, SettingsNativesStoreAnyValue) {
  load(Library::OnPath);
  expectSettingsNatives(*dll, "Beholder", host, host.newReceiver(PutEventForms::Array));
}

struct PlaceCase {
  const char* name;
  BeholderTest::Library library;
};

std::string placeName(const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; }
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class BeholderFindingLibraryTest : public BeholderTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(BeholderFindingLibraryTest, TakesItAndDeliversKeys) {
  load(GetParam().library);
  script(1, {1}, {5});
  ASSERT_TRUE(run());
  EXPECT_EQ(boxes.boxes().size(), 0u) << "the tuner message";
  EXPECT_EQ(trains(), (std::vector<Train>{{5}}));
}

INSTANTIATE_TEST_SUITE_P(Libraries, BeholderFindingLibraryTest,
                         testing::Values(PlaceCase{"InTheSixteenBitSystemFolder",
                                                   BeholderTest::Library::InSixteenBitSystemFolder},
                                         PlaceCase{"BesideThePluginWithTheCurrentDirectoryElsewhere",
                                                   BeholderTest::Library::BesideThePlugin}),
                         placeName);

class BeholderWithoutLibraryTest : public BeholderTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(BeholderWithoutLibraryTest, LoadingSucceedsAndEveryRunShowsTheTunerMessage) {
  load(GetParam().library);
  EXPECT_TRUE(boxes.boxes().empty()) << "nothing is shown at load";
  ASSERT_TRUE(run());
  ASSERT_TRUE(run());
  const std::vector<boxwatcher::Box> shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& box : shown) {
    EXPECT_EQ(box.caption, L"Kavrel");
    EXPECT_EQ(box.text, kTunerMessage);
    EXPECT_FALSE(box.icon);
  }
  if (control) {
    EXPECT_EQ(control->record.count, 0) << "a library not taken is never called";
  }
  clock.reset();
  dll.reset();
  if (control) {
    EXPECT_EQ(control->record.count, 0) << "nor at unload";
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, BeholderWithoutLibraryTest,
                         testing::Values(PlaceCase{"Missing", BeholderTest::Library::Missing},
                                         PlaceCase{"WithoutUnInit", BeholderTest::Library::IncompleteOnPath},
                                         PlaceCase{"OnlyInTheCurrentDirectory",
                                                   BeholderTest::Library::InCurrentDirectory}),
                         placeName);

TEST_F(BeholderTest, OpensTheFirstCardThatAcceptsOrShowsTheTunerMessage) {
  const struct {
    const char* what;
    int32_t cards;
    std::vector<int32_t> opens;
    std::vector<std::string> calls;
    bool message;
  } cases[] = {
      {"only the second card opens", 2, {0, 1},
       {"GetCardCount", "OpenCard", "OpenCard", "GetRemoteCode"}, false},
      {"any non-zero result opens", 3, {-7, 1, 1}, {"GetCardCount", "OpenCard", "GetRemoteCode"}, false},
      {"no card", 0, {1}, {"GetCardCount"}, true},
      {"a negative count", -1, {1}, {"GetCardCount"}, true},
      {"no card opens", 2, {0, 0, 1}, {"GetCardCount", "OpenCard", "OpenCard"}, true},
  };
  load(Library::OnPath);
  size_t boxesBefore = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reloadPlugin();  // a run that opened a card never returns
    control->record.count = 0;
    script(c.cards, c.opens, {});
    ASSERT_TRUE(run());
    EXPECT_EQ(functionsCalled(), c.calls);
    for (int i = 0; i < control->record.count; ++i) {
      if (std::string(control->record.calls[i].function) == "OpenCard") {
        EXPECT_EQ(control->record.calls[i].args[0], i - 1) << "cards offered from 0 on";
      }
      EXPECT_EQ(control->record.calls[i].thread, runThread);
    }
    EXPECT_EQ(boxes.boxes().size(), boxesBefore + (c.message ? 1 : 0));
    boxesBefore = boxes.boxes().size();
  }
  EXPECT_TRUE(host.calls().empty());
}

TEST_F(BeholderTest, CodesBelow255AreKeysPolledEvery30ms) {
  load(Library::OnPath);
  setCallbackFrequency(0);
  script(1, {1}, {0, -1, 254, 255, 1000, -1, 128, 7});
  ASSERT_TRUE(run());
  EXPECT_EQ(trains(), (std::vector<Train>{{0}, {254}, {128}, {7}}));
  // A pause after each of the four non-keys and after the end of the script, none after a key.
  EXPECT_EQ(clock->pauses(), std::vector<DWORD>(5, 30));
  for (const PutEventCall& call : host.calls()) {
    EXPECT_TRUE(call.arrayForm);
    EXPECT_EQ(call.thread, runThread);
  }
  EXPECT_LE(host.liveLocalRefs(), 1) << "every array released";
}

TEST_F(BeholderTest, HeldKeyPassesTheGateEvery200msWhateverPutEventAnswers) {
  load(Library::OnPath);
  host.setClock(&VirtualClock::now);
  host.setPutEventAnswer([](const PutEventCall&) { return -1; });
  script(1, {1}, std::vector<int32_t>(40, 9));
  ASSERT_TRUE(run());
  std::vector<int64_t> at;
  std::vector<bool> repeats;
  for (const PutEventCall& call : host.calls()) {
    at.push_back((call.clock - VirtualClock::kStart) / ms(1));
    repeats.push_back(call.repeat);
  }
  // Dropped codes cost 30 ms each: deliveries at 0, then 7 polls later each time.
  EXPECT_EQ(at, (std::vector<int64_t>{0, 210, 420, 630, 840}));
  EXPECT_EQ(repeats, (std::vector<bool>{false, true, true, true, true}));
}

TEST_F(BeholderTest, SoakGivesBackEveryReferenceHandleAndByte) {
  load(Library::OnPath);
  SoakCounter soak(host, kSoakEvents);
  std::vector<int32_t> codes{9};
  codes.insert(codes.end(), 7, 255);  // 210 ms without a key: each key past the gate
  script(1, {1}, codes);
  control->replays = kSoakEvents - 1;
  clock->keepPauses = false;
  ASSERT_TRUE(run());
  EXPECT_EQ(soak.calls(), kSoakEvents);
  soak.expectNothingKept();
}

TEST_F(BeholderTest, CloseChangesNothingAndUnloadCallsUnInitOnce) {
  load(Library::OnPath);
  dll->native<VoidNative>("Beholder", "nativeCloseDevice", 8)(host.env(), nullptr);
  script(2, {1, 1}, {5});
  ASSERT_TRUE(run());
  EXPECT_EQ(trains(), (std::vector<Train>{{5}}));
  EXPECT_EQ(functionsCalled(), (std::vector<std::string>{"GetCardCount", "OpenCard", "GetRemoteCode", "GetRemoteCode"}));
  EXPECT_EQ(control->record.countOf("UnInit"), 0);
  clock.reset();
  dll.reset();
  EXPECT_EQ(control->record.countOf("UnInit"), 1);
  EXPECT_EQ(std::string(control->record.calls[control->record.count - 1].function), "UnInit");
}

// A second run would open card 0 again and clear the open card under the first loop.
TEST_F(BeholderTest, SecondRunWhileOneRunsReturnsAtOnce) {
  load(Library::OnPath);
  setCallbackFrequency(0);
  script(2, {1, 1}, {5, -1, 6});
  expectSecondRunReturnsAtOnce();
  EXPECT_EQ(trains(), (std::vector<Train>{{5}, {6}})) << "the first run went on reading its card";
  EXPECT_EQ(control->record.countOf("OpenCard"), 1);
}

TEST_F(BeholderTest, ARunAfterOneThatReturnedStartsAfresh) {
  load(Library::OnPath);
  expectRunAfterOneReturnedStartsAfresh([this] { script(2, {0, 0}, {}); });
  EXPECT_EQ(functionsCalled(), (std::vector<std::string>{"GetCardCount", "OpenCard", "OpenCard"}));
}

TEST_F(BeholderTest, AnArrayTheVmCannotMakeDropsOnlyItsCode) {
  load(Library::OnPath);
  setCallbackFrequency(0);
  script(1, {1}, {5, 6});
  expectFailedArrayDropsItsEventOnly({6});
}

TEST_F(BeholderTest, ClassWithoutArrayPutEventReturnsSilentlyBeforeTheLibrary) {
  load(Library::OnPath);
  script(1, {1}, {5});
  ASSERT_TRUE(run(PutEventForms::Code));
  EXPECT_EQ(control->record.count, 0);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_TRUE(host.calls().empty());
}

}  // namespace
}  // namespace wine_tests
