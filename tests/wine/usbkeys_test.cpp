// The shipped usbkeys DLL on a stand-in mivor.dll: the library loaded at nativeRun from the
// platform's folders and the plug-in's own, never the current directory; the driver message and
// the error mode, the statuses and byte counts, cleaning and pacing on a virtual clock, the
// receiver's recovery, and one run at a time.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "box_watcher.h"
#include "mivor_control.h"
#include "plugin_expectations.h"
#include "plugin_library.h"
#include "resource_snapshot.h"
#include "vendor_fixture.h"

namespace wine_tests {
namespace {

using jnihost::PutEventCall;
using jnihost::PutEventForms;
using vendorlib::MivorControl;
using vendorlib::MivorRead;
using Train = std::vector<int32_t>;
using Bytes = std::vector<uint8_t>;
constexpr int64_t ms(int64_t n) { return VirtualClock::ms(n); }
constexpr int32_t kBaud = 57692;
constexpr UINT kNoSystemBoxes = 0x8001;

const wchar_t kDriverMessage[] =
    L"Не удалось найти драйвер для ИК приёмника Mivor.\nПожалуйста, для получения информации свяжитесь с нами: "
    L"https://kavrel.ru";

MivorRead batch(const Bytes& bytes, int32_t count = -1) {
  MivorRead r{0, count < 0 ? static_cast<int32_t>(bytes.size()) : count, {}};
  std::copy(bytes.begin(), bytes.end(), r.bytes);
  return r;
}
MivorRead status(int32_t s) { return MivorRead{s, 0, {}}; }

class UsbkeysTest : public PluginOnStandinTest<MivorControl> {
 protected:
  UsbkeysTest() : PluginOnStandinTest("IgorPlug", PutEventForms::Array) { SetErrorMode(0); }

  void load(Library library) {
    loadOnStandin(library, "mivor.dll", "usbkeys.dll");
    if (control) {
      control->record.clock = &VirtualClock::now;
      control->record.count = 0;
    }
    host.setClock(&VirtualClock::now);
  }
  void script(const std::vector<MivorRead>& reads) {
    for (size_t i = 0; i < reads.size(); ++i) control->reads[i] = reads[i];
    control->readCount = static_cast<int32_t>(reads.size());
    control->nextRead = 0;
    control->replays = 0;
  }
  // run() ends once the script is used up and the recovery after it has given up.
  std::vector<int64_t> deliveryTimes() const {
    std::vector<int64_t> t;
    for (const PutEventCall& c : host.calls()) t.push_back((c.clock - VirtualClock::kStart) / ms(1));
    return t;
  }
};

TEST_F(UsbkeysTest, SettingsNativesStoreAnyValue) {
  load(UsbkeysTest::Library::OnPath);
  expectSettingsNatives(*dll, "IgorPlug", host, host.newReceiver(PutEventForms::Array));
}

// The plug-in loaded from a folder that is not the program's, as the application loads it, and
// the current directory elsewhere: a library the user copied beside the plug-in is taken.
TEST_F(UsbkeysTest, TakesTheLibraryBesideThePlugin) {
  load(Library::BesideThePlugin);
  script({batch({200, 128, 255})});
  ASSERT_TRUE(run());
  EXPECT_EQ(boxes.boxes().size(), 0u) << "the driver message";
  EXPECT_EQ(trains(), (std::vector<Train>{{200, 128, 255}}));
}

struct MissingCase {
  const char* name;
  UsbkeysTest::Library library;
};

class UsbkeysWithoutLibraryTest : public UsbkeysTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(UsbkeysWithoutLibraryTest, EveryRunShowsTheDriverMessageWithSystemBoxesOff) {
  load(GetParam().library);
  bool returned = false;
  ASSERT_TRUE(run(PutEventForms::Array, &returned));
  EXPECT_TRUE(returned);
  EXPECT_EQ(SetErrorMode(0), kNoSystemBoxes);
  ASSERT_TRUE(run());
  EXPECT_EQ(SetErrorMode(0), kNoSystemBoxes) << "every unbound run sets it again";
  const std::vector<boxwatcher::Box> shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 2u) << "once per run";
  for (const auto& box : shown) {
    EXPECT_EQ(box.caption, L"Kavrel");
    EXPECT_EQ(box.text, kDriverMessage);
    EXPECT_FALSE(box.icon);
  }
  if (control) {
    EXPECT_EQ(control->record.count, 0) << "a library not taken is never called";
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, UsbkeysWithoutLibraryTest,
                         testing::Values(MissingCase{"Missing", UsbkeysTest::Library::Missing},
                                         MissingCase{"WithoutDoGetInfraCode", UsbkeysTest::Library::IncompleteOnPath},
                                         MissingCase{"OnlyInTheCurrentDirectory",
                                                     UsbkeysTest::Library::InCurrentDirectory}),
                         [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(UsbkeysTest, ClassWithoutArrayPutEventReturnsSilentlyAfterBinding) {
  load(Library::OnPath);
  bool returned = false;
  ASSERT_TRUE(run(PutEventForms::Code, &returned));
  EXPECT_TRUE(returned);
  EXPECT_EQ(control->record.count, 0) << "bound, but the receiver is not set up";
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(UsbkeysTest, StatusesCountsAndBytes) {
  load(Library::OnPath);
  setCallbackFrequency(0);
  Bytes twenty(20, 100);
  twenty[19] = 90;
  script({batch({200, 128, 255}), status(2), status(3), status(4), batch({}), batch({50, 2, 60}, 3),
          batch(twenty, 1000), batch({3}), MivorRead{7, 1, {44}}});
  bool returned = false;
  ASSERT_TRUE(run(PutEventForms::Array, &returned));
  EXPECT_TRUE(returned) << "after the recovery gave up";

  EXPECT_EQ(trains(), (std::vector<Train>{{200, 128, 255}, {112}, Train(19, 100), {44}}))
      << "bytes as 0 to 255; a glitch merged; a count above 20 taken as 20; a batch cleaned to nothing";
  for (const PutEventCall& call : host.calls()) {
    EXPECT_TRUE(call.arrayForm);
    EXPECT_EQ(call.thread, runThread);
  }
  EXPECT_LE(host.liveLocalRefs(), 1) << "every array released";
  EXPECT_TRUE(boxes.boxes().empty());

  // Four pauses of 20 ms (statuses 2 to 4 and the empty read), then the recovery's 150 of 100 ms.
  std::vector<DWORD> expected(4, 20);
  expected.insert(expected.end(), 150, 100);
  EXPECT_EQ(clock->pauses(), expected);

  const auto& record = control->record;
  EXPECT_EQ(record.dropped, 0);
  EXPECT_EQ(record.countOf("DoSetRS232Baud"), 151) << "once at the start and before each attempt";
  EXPECT_EQ(std::string(record.calls[0].function), "DoSetRS232Baud");
  for (int i = 0; i < record.count; ++i) {
    const auto& call = record.calls[i];
    EXPECT_EQ(call.thread, runThread);
    if (std::string(call.function) == "DoSetRS232Baud") {
      EXPECT_EQ(call.args[0], kBaud);
    } else {
      EXPECT_EQ(call.args[0], 1) << "a buffer";
      EXPECT_EQ(call.args[1], 20);
      EXPECT_EQ(call.args[2], 1) << "a count";
    }
  }
}

TEST_F(UsbkeysTest, RecoveryAfterThreeAttemptsDropsItsBytesAndPollsAgain) {
  load(Library::OnPath);
  script({status(1), status(1), status(2), batch({77}), batch({55})});
  ASSERT_TRUE(run());
  EXPECT_EQ(trains(), (std::vector<Train>{{55}}));
  EXPECT_EQ(deliveryTimes(), (std::vector<int64_t>{300}));
  const std::vector<DWORD> pauses = clock->pauses();
  ASSERT_GE(pauses.size(), 3u);
  EXPECT_EQ(std::vector<DWORD>(pauses.begin(), pauses.begin() + 3), std::vector<DWORD>(3, 100));
  EXPECT_EQ(pauses.size(), 3u + 150u) << "then the script's end, given up after 150 attempts";
}

TEST_F(UsbkeysTest, PacingOnTheVirtualClock) {
  load(Library::OnPath);
  host.setPutEventAnswer([](const PutEventCall& call) { return call.train == Train{11} ? -1 : 0; });
  // Each status 2 costs 20 ms.
  auto idle = [](int ms20) { return std::vector<MivorRead>(ms20, status(2)); };
  std::vector<MivorRead> reads;
  auto add = [&reads](const std::vector<MivorRead>& more) { reads.insert(reads.end(), more.begin(), more.end()); };
  add({batch({10})});          // 0 ms: delivered
  add(idle(5));
  add({batch({99})});          // 100 ms: dropped, a 20 ms pause
  add(idle(4));
  add({batch({3})});           // 200 ms: passes the gate, cleans to nothing
  add(idle(5));
  add({batch({98})});          // 300 ms: dropped, 100 ms after the emptied batch
  add(idle(4));
  add({batch({11})});          // 400 ms: delivered, answered -1
  add({batch({12})});          // 400 ms: forced through
  add({batch({97})});          // 400 ms: dropped
  script(reads);
  ASSERT_TRUE(run());
  EXPECT_EQ(trains(), (std::vector<Train>{{10}, {11}, {12}}));
  EXPECT_EQ(deliveryTimes(), (std::vector<int64_t>{0, 400, 400}));
  const std::vector<PutEventCall> calls = host.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_FALSE(calls[0].repeat);
  EXPECT_TRUE(calls[1].repeat) << "400 ms after the last train, but 200 ms after the emptied batch, which counts";
  EXPECT_TRUE(calls[2].repeat);
}

// The library is taken before putEvent is bound, so a second run must be turned away before it.
TEST_F(UsbkeysTest, SecondRunWhileOneRunsReturnsAtOnce) {
  load(Library::OnPath);
  setCallbackFrequency(0);
  script({batch({10}), status(2), batch({20})});
  expectSecondRunReturnsAtOnce();
  EXPECT_EQ(trains(), (std::vector<Train>{{10}, {20}})) << "the first run went on reading";
  EXPECT_EQ(control->record.countOf("DoSetRS232Baud"), 151) << "the receiver set up by the first run only";
}

TEST_F(UsbkeysTest, ARunAfterOneThatGaveUpStartsAfresh) {
  load(Library::OnPath);
  expectRunAfterOneReturnedStartsAfresh([this] { script({batch({10})}); });
  EXPECT_EQ(trains(), (std::vector<Train>{{10}, {10}}));
}

TEST_F(UsbkeysTest, AnArrayTheVmCannotMakeDropsOnlyItsTrain) {
  load(Library::OnPath);
  setCallbackFrequency(0);
  script({batch({10}), batch({20, 2, 30})});
  expectFailedArrayDropsItsEventOnly({52});
}

// Days of key presses, with the receiver lost and found again now and then: every array, the
// library's handle and its pages given back.
TEST_F(UsbkeysTest, SoakGivesBackEveryReferenceHandleAndByte) {
  load(Library::OnPath);
  SoakCounter soak(host, kSoakEvents);
  // Ten keys 200 ms apart, then a receiver that has to be set up again.
  std::vector<MivorRead> reads;
  for (int key = 0; key < 10; ++key) {
    reads.push_back(batch({static_cast<uint8_t>(20 + key), 2, 30}));
    reads.insert(reads.end(), 10, status(2));
  }
  reads.push_back(status(1));
  reads.push_back(status(0));  // found again at the first attempt; that read's bytes are dropped
  script(reads);
  control->replays = kSoakEvents / 10 - 1;
  clock->keepPauses = false;
  ASSERT_TRUE(run());
  EXPECT_EQ(soak.calls(), kSoakEvents);
  soak.expectNothingKept();
}

}  // namespace
}  // namespace wine_tests
