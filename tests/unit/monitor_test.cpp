// The monitor's pure parts: mode2 text both ways, event lines, the command line, and telling a
// plug-in's receiver class from its exports.
#include <gtest/gtest.h>

#include <set>

#include "card_probe.h"
#include "monitor_options.h"
#include "receiver_classes.h"
#include "signal_text.h"

namespace monitor {
namespace {

TEST(Mode2, ParsesAlternatingDurationsFromTheFirstPulse) {
  struct Case {
    const char* text;
    std::vector<int64_t> durations;
  } cases[] = {
      {"pulse 9000\nspace 4500\npulse 560\n", {9000, 4500, 560}},
      {"space 120000\n\n# comment\npulse 900\nspace 900\n", {900, 900}},
      {"pulse 500\npulse 400\nspace 100\nspace 200\npulse 1\n", {900, 300, 1}},
      {"  pulse   7  \r\nspace 8\r\n", {7, 8}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto durations = parseMode2(c.text, error);
    ASSERT_TRUE(durations) << c.text << ": " << error;
    EXPECT_EQ(*durations, c.durations) << c.text;
  }
}

TEST(Mode2, RejectsWhatIsNotMode2WithItsLine) {
  for (const char* text : {"pulse 1\nmark 2\n", "pulse 1\nspace\n", "pulse 1\nspace -5\n", "pulse 1\nspace 5 6\n"}) {
    std::string error;
    EXPECT_FALSE(parseMode2(text, error)) << text;
    EXPECT_EQ(error.rfind("line 2", 0), 0u) << error;
  }
}

TEST(Mode2, TrainsTurnBackIntoMicroseconds) {
  EXPECT_EQ(trainAsMode2({105, 52, 6}), "pulse 8957\nspace 4436\npulse 512\n");
  EXPECT_EQ(trainAsMode2({}), "");
  EXPECT_EQ(spaceBeforeTrain(100000, {105, 52, 6}), "space 86095\n") << "100 ms less the train's 13905 us";
  EXPECT_EQ(spaceBeforeTrain(1000, {105}), "space 0\n");
}

TEST(EventLines, ShowUnitsMicrosecondsAndTheRepeatFlag) {
  EXPECT_EQ(describeTrain(1.5, false, {11, 23, 5}), "     1.500 s  new    train of 3: +11(938us) -23(1962us) +5(427us)");
  EXPECT_EQ(describeCode(0.25, true, -2), "     0.250 s  repeat code -2 (0xFFFFFFFE)");
}

TEST(EventLines, PutTheVerdictBeforeTheElements) {
  EXPECT_EQ(describeTrain(1.5, false, {105, 52, 6}, "NEC repeat frame"),
            "     1.500 s  new    NEC repeat frame | train of 3: +105(8957us) -52(4436us) +6(512us)");
  // The monitor's units, 105 52 6, carry a NEC leader's 9000 and 4500 us: one unit short at most.
  EXPECT_EQ(trainVerdict({105, 26, 6}), "NEC repeat frame");
  EXPECT_EQ(trainVerdict({105, 26, 6, 469, 105, 26, 6}), "NEC repeat frame; NEC repeat frame");
}

TEST(Options, ReadsEveryOption) {
  std::string error;
  const auto o = parseMonitorOptions({"--port", "COM3", "--frequency", "0", "--repeat-gap", "-1", "--mode2", "--find",
                                      "COM4", "--replay", "keys.mode2", "--seconds", "5", "edgeline.dll"},
                                     error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->plugin, "edgeline.dll");
  EXPECT_EQ(o->port, "COM3");
  EXPECT_EQ(o->hint, "COM4");
  EXPECT_EQ(o->replay, "keys.mode2");
  EXPECT_EQ(o->callbackFrequency, 0);
  EXPECT_EQ(o->repeatGap, -1);
  EXPECT_TRUE(o->mode2);
  EXPECT_EQ(o->seconds, 5);
  EXPECT_TRUE(parseMonitorOptions({"--help"}, error)->help);
}

TEST(Options, CheckTakesAPortAndOptionallyAPluginAndTheWatchTime) {
  std::string error;
  auto o = parseMonitorOptions({"--check", "--port", "COM3", "edgeline2.dll"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->check);
  EXPECT_EQ(o->port, "COM3");
  EXPECT_EQ(o->plugin, "edgeline2.dll");
  EXPECT_FALSE(o->seconds);
  o = parseMonitorOptions({"--port", "COM12", "--seconds", "20", "--check"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->plugin.empty());
  EXPECT_EQ(o->seconds, 20);
  EXPECT_FALSE(parseMonitorOptions({"edgeline.dll"}, error)->check);
}

TEST(Options, CheckRefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--check", "vanta.dll"}, "--check needs the port to check: --port COM1, say"},
      {{"--check"}, "--check needs the port to check: --port COM1, say"},
      {{"--check", "--port", "COM1", "--replay", "a.mode2", "edgeline.dll"}, "it takes only --port, --seconds"},
      {{"--check", "--port", "COM1", "--mode2"}, "it takes only --port, --seconds"},
      {{"--check", "--port", "COM1", "--frequency", "0"}, "it takes only --port, --seconds"},
      {{"--check", "--port", "COM1", "--find", "COM2"}, "it takes only --port, --seconds"},
      {{"--check", "--port", "COM1", "--cards"}, "it takes only --port, --seconds"},
      {{"--check", "--port", "COM1", "--seconds", "3601"}, "--check watches for at most 3600 seconds"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseMonitorOptions(c.args, error)) << testing::PrintToString(c.args);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(Options, RefusesWhatMakesNoSense) {
  const std::vector<std::vector<std::string>> wrong = {
      {}, {"--port"}, {"--frequency", "fast", "x.dll"}, {"--frequency", "99999999999", "x.dll"}, {"--colour", "x.dll"}, {"--seconds", "0", "x.dll"},
      {"a.dll", "b.dll"}};
  for (const auto& args : wrong) {
    std::string error;
    EXPECT_FALSE(parseMonitorOptions(args, error)) << testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
}

TEST(Options, CardModesTakeNoPlugIn) {
  std::string error;
  const auto list = parseMonitorOptions({"--cards"}, error);
  ASSERT_TRUE(list) << error;
  EXPECT_TRUE(list->listCards);
  const auto poll = parseMonitorOptions({"--frequency", "0", "--card", "2"}, error);
  ASSERT_TRUE(poll) << error;
  EXPECT_EQ(poll->card, 2);
  EXPECT_EQ(poll->callbackFrequency, 0);
  const auto probe = parseMonitorOptions({kProbeCardOption, "0"}, error);
  ASSERT_TRUE(probe) << error;
  EXPECT_EQ(probe->probeCard, 0);
  const std::vector<std::vector<std::string>> wrong = {
      {"--cards", "vistar.dll"}, {"--card", "1", "--cards"}, {"--card", "-1"}, {"--card", "first"}, {"--card"}};
  for (const auto& args : wrong) EXPECT_FALSE(parseMonitorOptions(args, error)) << testing::PrintToString(args);
}

TEST(CardProbe, ReportReadBackFromAmongCardpultsOwnLines) {
  const CardProbe probes[] = {{0, 3}, {259, 0}, {static_cast<int32_t>(0x80004005), 7}, {1, -1}};
  for (const CardProbe& p : probes) {
    const auto back = parseProbeReport("cardpult: enumerating\r\n" + probeReport(p) + "cardpult: bye\n");
    ASSERT_TRUE(back) << probeReport(p);
    EXPECT_EQ(back->selectResult, p.selectResult);
    EXPECT_EQ(back->family, p.family);
  }
  for (const char* output : {"", "cardpult: crashed\n", "kavrel-monitor probe: select 0x0 fam"})
    EXPECT_FALSE(parseProbeReport(output)) << output;
}

TEST(CardProbe, AFamilyCountsOnlyAfterASuccessfulSelection) {
  const struct {
    std::optional<CardProbe> probe;
    const char* line;
  } cases[] = {
      {CardProbe{0, 5}, "   0  Vistar PCI: card family 5"},
      {CardProbe{0, 0}, "   0  Vistar PCI: not recognised: no card family reads its remote"},
      // A failed selection leaves whatever family number the process had.
      {CardProbe{static_cast<int32_t>(0x80004002), 3},
       "   0  Vistar PCI: cannot be opened (SelectDevice returned 0x80004002)"},
      {std::nullopt, "   0  Vistar PCI: the probe gave no answer"},
  };
  for (const auto& c : cases) EXPECT_EQ(describeCard(0, "Vistar PCI", c.probe), c.line);
}

TEST(ReceiverClasses, RecognisedByTheirNatives) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> natives;  // class, method@bytes
    const char* name;
    bool runTakesPort, findsDevice;
    const char* close;
  } cases[] = {
      {{{"EdgeLine", "nativeRun@12"}, {"EdgeLine", "nativeCloseDevice@8"}}, "EdgeLine", true, false, "nativeCloseDevice"},
      {{{"Tandem2", "nativeRun@12"}, {"Tandem2", "nativeFindDevice@12"}, {"Tandem2", "nativeCloseDevice@8"}},
       "Tandem2", true, true, "nativeCloseDevice"},
      {{{"Genius", "nativeRun@8"}, {"Genius", "nativeClose@8"}}, "Genius", false, false, "nativeClose"},
      {{{"IgorPlug", "nativeRun@8"}}, "IgorPlug", false, false, ""},
  };
  // The same classes as a 32-bit build exports them and as a 64-bit build does, without the
  // argument sizes that tell a port-taking nativeRun.
  for (const NativeNames names : {NativeNames::Decorated, NativeNames::Plain}) {
    for (const Case& c : cases) {
      std::set<std::string> exports;
      for (const auto& [cls, method] : c.natives) {
        const size_t at = method.find('@');
        exports.insert(kavrel::nativeExportName(names, cls, method.substr(0, at), std::stoi(method.substr(at + 1))));
      }
      const auto found =
          recogniseReceiverClass(names, [&](const std::string& name) { return exports.count(name) > 0; });
      ASSERT_TRUE(found) << c.name;
      EXPECT_EQ(found->name, c.name);
      EXPECT_EQ(found->runTakesPort, c.runTakesPort) << c.name;
      EXPECT_EQ(found->findsDevice, c.findsDevice) << c.name;
      EXPECT_EQ(found->closeNative, c.close) << c.name;
    }
    EXPECT_FALSE(recogniseReceiverClass(names, [](const std::string&) { return false; }));
  }
  // A 32-bit plug-in's names mean nothing to a 64-bit monitor, and the other way round.
  const std::string decorated = kavrel::nativeExportName(NativeNames::Decorated, "EdgeLine", "nativeRun", 12);
  EXPECT_FALSE(recogniseReceiverClass(NativeNames::Plain, [&](const std::string& n) { return n == decorated; }));
  const std::string plain = kavrel::nativeExportName(NativeNames::Plain, "EdgeLine", "nativeRun", 12);
  EXPECT_FALSE(recogniseReceiverClass(NativeNames::Decorated, [&](const std::string& n) { return n == plain; }));
}

}  // namespace
}  // namespace monitor
