// kavrel-monitor --check against a simulated line: what it prints for each way a receiver on a
// modem line can stay silent, and for one that answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "check_target.h"
#include "line_check.h"
#include "simulated_check_line.h"
#include "spoken_language.h"
#include "text_width.h"

namespace monitor {
namespace {

using Wire = SimulatedCheckLine::Wire;

// The watch begins once DTR and RTS have been switched on, off and on again with 100 ms after
// each switch.
constexpr int64_t kWatchStartMs = 500;

struct CheckRun {
  CheckResult result;
  std::string text;
  std::vector<std::string> lines;
};

CheckRun check(SimulatedCheckLine& line, const CheckTarget& target, CheckSettings settings = {}) {
  CheckRun run{};
  settings.port = "COM1";
  run.result = runLineCheck(line, target, settings, [&](const std::string& printed) {
    run.lines.push_back(printed);
    run.text += printed + "\n";
  });
  return run;
}

// The text with each line break and the indent after it as one space, so that a phrase matches
// wherever it was wrapped.
std::string flowing(const std::string& text) {
  std::string flat;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      flat += text[i];
      continue;
    }
    while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    flat += ' ';
  }
  return flat;
}

::testing::AssertionResult printedLine(const CheckRun& run, const std::string& line) {
  for (const std::string& printed : run.lines)
    if (printed == line) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no line \"" << line << "\" in:\n" << run.text;
}

::testing::AssertionResult says(const CheckRun& run, const std::string& phrase) {
  if (flowing(run.text).find(phrase) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "missing \"" << phrase << "\" in:\n" << run.text;
}

const CheckTarget kEdgeLine2 = edgeLineTarget("edgeline2.dll", 0x10);
const CheckTarget kVanta = vantaTarget("vanta.dll");
const CheckTarget kAnyLine{};

struct Case {
  const char* name;
  CheckTarget target;
  std::function<void(SimulatedCheckLine&)> script;
  std::vector<std::string> phrases;
  bool seen;
};

TEST(LineCheck, TellsWhatTheLinesShowedInPlainWords) {
  const std::vector<Case> cases = {
      {"watched line toggles",
       kEdgeLine2,
       [](SimulatedCheckLine& l) {
         l.wiring.dsr = Wire::FollowsDtr;
         l.burstAt(kDsr, 1000, 60);
       },
       {"Checking COM1 for the receiver edgeline2.dll reads, on DSR. Ctrl+C stops.",
        "Changes while watching (5.0 s): CTS 0, DSR 60, DCD 0.",
        "The receiver answers: DSR changed 60 times while the check watched. Run kavrel-monitor --port COM1 "
        "edgeline2.dll and press keys"},
       true},
      {"edges only on another line",
       kEdgeLine2,
       [](SimulatedCheckLine& l) { l.burstAt(kDcd, 1000, 40); },
       {"Changes while watching (5.0 s): CTS 0, DSR 0, DCD 40.",
        "Nothing changed on DSR, the line edgeline2.dll reads, but DCD changed 40 times: the receiver seems to be "
        "wired to DCD, which edgeline3.dll reads. Run kavrel-monitor --port COM1 edgeline3.dll."},
       false},
      {"no edges at all",
       kEdgeLine2,
       [](SimulatedCheckLine&) {},
       {"No input followed DTR.", "No input followed RTS.",
        "Nothing changed on CTS, DSR or DCD in 5.0 s, and none of them followed DTR or RTS. Likely causes:",
        "- the receiver is on another port: the Device Manager lists the ports under Ports (COM & LPT)",
        "- a USB serial adapter whose driver does not report modem-line changes, the commonest cause with USB "
        "adapters: use a built-in serial port, a serial card, or a USB adapter whose driver reports modem-line "
        "changes.",
        "- no power: the receiver takes it from DTR or RTS, which this check switched on",
        "- the remote: press keys during the check"},
       false},
      {"loop-back answers and the signal comes",
       kVanta,
       [](SimulatedCheckLine& l) {
         l.wiring = SimulatedCheckLine::kLoopBack;
         l.burstAt(kDsr, 2000, 30, 2);
       },
       {"Checking COM1 for a Vanta receiver for vanta.dll (signal on DSR, DTR looped back to CTS and RTS to DCD).",
        "CTS followed DTR.", "DCD followed RTS.",
        "The loop-back answers: CTS follows DTR and DCD follows RTS, so the receiver is on COM1, its wiring is fine, "
        "and vanta.dll will recognise it there.",
        "The receiver answers: DSR changed 30 times"},
       true},
      {"loop-back answers, no signal",
       kVanta,
       [](SimulatedCheckLine& l) { l.wiring = SimulatedCheckLine::kLoopBack; },
       {"The loop-back answers:",
        "Nothing changed on DSR in 5.0 s, though COM1 reports its lines (CTS follows DTR and DCD follows RTS). Press "
        "keys during the check with the remote pointed at the receiver"},
       false},
      {"loop-back answers in part",
       kVanta,
       [](SimulatedCheckLine& l) { l.wiring.cts = Wire::FollowsDtr; },
       {"The loop-back answers only in part: CTS follows DTR, but DCD does not follow RTS. vanta.dll recognises the "
        "receiver only when both do: check its wiring (DTR to CTS, RTS to DCD)."},
       false},
      {"loop-back silent",
       kVanta,
       [](SimulatedCheckLine&) {},
       {"The loop-back does not answer: CTS does not follow DTR, nor DCD RTS, so vanta.dll will not recognise a "
        "receiver on COM1.",
        "Likely causes:"},
       false},
      {"receiver powered from DTR, no signal",
       kEdgeLine2,
       [](SimulatedCheckLine& l) { l.wiring.dsr = Wire::FollowsDtr; },
       {"DSR followed DTR.",
        "Nothing changed on DSR in 5.0 s, though COM1 reports its lines (DSR follows DTR): the receiver is on this "
        "port and takes its power from DTR, but no signal came."},
       false},
      {"a loop-back where an edgeline receiver was expected",
       kEdgeLine2,
       [](SimulatedCheckLine& l) { l.wiring = SimulatedCheckLine::kLoopBack; },
       {"as a Vanta receiver's loop-back does: if that is your receiver, check it with vanta.dll (kavrel-monitor "
        "--port COM1 --check vanta.dll)."},
       false},
      {"something follows, but not the watched line",
       kEdgeLine2,
       [](SimulatedCheckLine& l) { l.wiring.dcd = Wire::FollowsRts; },
       {"something is connected, but its signal does not reach DSR. Check which pin the receiver's output is wired "
        "to (DE-9: CTS pin 8, DSR pin 6, DCD pin 1)."},
       false},
      {"no plug-in named, signal on DCD",
       kAnyLine,
       [](SimulatedCheckLine& l) { l.burstAt(kDcd, 900, 20, 3); },
       {"Checking COM1 for a receiver on CTS, DSR or DCD.",
        "DCD changed 20 times while the check watched: a receiver answers on DCD, which edgeline3.dll reads. Run "
        "kavrel-monitor --port COM1 edgeline3.dll"},
       true},
      {"no plug-in named, signal on two lines",
       kAnyLine,
       [](SimulatedCheckLine& l) {
         l.burstAt(kCts, 900, 4, 3);
         l.burstAt(kDsr, 1900, 24, 3);
       },
       {"CTS changed 4 times and DSR 24 times while the check watched; the signal is most likely on DSR, which "
        "edgeline2.dll reads (vanta.dll too, for a Vanta receiver)."},
       true},
      {"driver keeps quiet about changes",
       kVanta,
       [](SimulatedCheckLine& l) {
         l.reportsChanges = false;
         l.wiring = SimulatedCheckLine::kLoopBack;
         for (int64_t t : {1000, 1300, 1600, 1900}) l.toggleAt(kDsr, t);
       },
       {"Changes while watching (5.0 s): CTS 0, DSR 0, DCD 0.", "Changes seen only by reading the lines: DSR 4.",
        "DSR changed (driver silent)",
        "COM1's lines do change (CTS followed DTR and DCD followed RTS; DSR changed 4 times while the check watched), "
        "but its driver reported none of these changes. The plug-ins wait for the driver to report them, so they see "
        "nothing on this port. Many USB serial adapters behave so"},
       false},
      {"driver refuses to wait",
       kEdgeLine2,
       [](SimulatedCheckLine& l) { l.waitError = 87; },
       {"The driver would not wait for changes of the lines (error 87); reading them every 50 ms instead.",
        "The driver of COM1 refuses to wait for changes of CTS, DSR and DCD (error 87). The plug-ins time the "
        "receiver's signal by those waits, so they cannot work on this port."},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedCheckLine line;
    c.script(line);
    const CheckRun run = check(line, c.target);
    EXPECT_EQ(run.result.outcome, CheckOutcome::Checked);
    EXPECT_EQ(receiverSeen(run.result.findings), c.seen);
    for (const std::string& phrase : c.phrases) EXPECT_TRUE(says(run, phrase));
    for (const std::string& printed : run.lines) EXPECT_LE(printed.size(), 79u) << printed;
  }
}

TEST(LineCheck, ShowsEachChangeWithItsTimeAndTheStateOfAllThreeLines) {
  SimulatedCheckLine line;
  line.wiring.cts = Wire::On;
  line.wiring.dsr = Wire::FollowsDtr;
  line.toggleAt(kDcd, 1250);
  line.toggleAt(kDcd, 1251);
  const CheckRun run = check(line, kAnyLine);
  EXPECT_TRUE(printedLine(run, "     0.000 s  CTS on   DSR off  DCD off   as found"));
  EXPECT_TRUE(printedLine(run, "     0.000 s  CTS on   DSR on   DCD off   DSR changed"));
  EXPECT_TRUE(printedLine(run, "     0.100 s  DTR off"));
  EXPECT_TRUE(printedLine(run, "     0.100 s  CTS on   DSR off  DCD off   DSR changed"));
  EXPECT_TRUE(printedLine(run, "     1.250 s  CTS on   DSR on   DCD on    DCD changed"));
  EXPECT_TRUE(printedLine(run, "     1.251 s  CTS on   DSR on   DCD off   DCD changed"));
  EXPECT_TRUE(says(run, "Now press keys on a remote pointed at the receiver (watching for 5 s):"));
}

TEST(LineCheck, ALateReportIsNotTakenForTheDriversSilence) {
  // Reported 10 ms late, changes show on a read before their event comes; they are still reported.
  SimulatedCheckLine line;
  line.reportDelayMs = 10;
  for (int64_t t = kWatchStartMs + 45; t < 5000; t += 50) line.toggleAt(kDsr, t);
  const CheckRun run = check(line, kEdgeLine2);
  EXPECT_EQ(run.result.findings.changes[lineIndex(kDsr)], 90u);
  EXPECT_EQ(run.result.findings.unreported[lineIndex(kDsr)], 0u) << run.text;
  EXPECT_TRUE(says(run, "The receiver answers: DSR changed 90 times"));
}

TEST(LineCheck, CountsEveryChangeButShowsOnlyTheFirst) {
  SimulatedCheckLine line;
  line.burstAt(kCts, 1000, 300);
  CheckSettings settings;
  settings.shownChanges = 40;
  const CheckRun run = check(line, edgeLineTarget("edgeline.dll", 0x08), settings);
  size_t shown = 0;
  for (const std::string& printed : run.lines) shown += printed.find(" s  CTS on   DSR off  DCD off   CTS changed") != std::string::npos ||
                                                       printed.find(" s  CTS off  DSR off  DCD off   CTS changed") != std::string::npos;
  EXPECT_EQ(shown, 40u);
  EXPECT_TRUE(says(run, "(further changes are counted, not shown)"));
  EXPECT_TRUE(says(run, "Changes while watching (5.0 s): CTS 300, DSR 0, DCD 0."));
}

// In Russian the words change, not what they say: the same findings, the counts in their Russian
// forms, and lines wrapped at 79 characters, not bytes.
TEST(LineCheck, SpeaksRussianWithinAnEightyColumnConsole) {
  SpokenLanguage speaking(Language::Russian);
  SimulatedCheckLine line;
  line.burstAt(kDcd, 1000, 42);
  const CheckRun run = check(line, kEdgeLine2);
  EXPECT_FALSE(receiverSeen(run.result.findings));
  EXPECT_TRUE(printedLine(run, "     0.000 с  CTS выкл  DSR выкл  DCD выкл   исходное состояние"));
  EXPECT_TRUE(says(run, "Изменения за время наблюдения (5.0 с): CTS 0, DSR 0, DCD 42."));
  EXPECT_TRUE(says(run, "На DSR, линии, которую читает edgeline2.dll, ничего не изменилось, зато DCD менялась 42 "
                        "раза: похоже, приёмник подключён к DCD, эту линию читает edgeline3.dll. Запустите "
                        "kavrel-monitor --port COM1 edgeline3.dll."));
  bool longerInBytes = false;
  for (const std::string& printed : run.lines) {
    EXPECT_LE(textWidth(printed), 79u) << printed;
    longerInBytes = longerInBytes || printed.size() > 79;
  }
  EXPECT_TRUE(longerInBytes) << "no line would have been wrapped too early by counting bytes";
  EXPECT_FALSE(says(run, "changed")) << run.text;
}

TEST(LineCheck, WatchesAsLongAsAsked) {
  SimulatedCheckLine line;
  line.toggleAt(kDsr, kWatchStartMs + 11'000);
  CheckSettings settings;
  settings.watchSeconds = 12;
  const CheckRun run = check(line, kEdgeLine2, settings);
  EXPECT_EQ(run.result.findings.watchedMs, 12'000);
  EXPECT_TRUE(receiverSeen(run.result.findings)) << run.text;
}

TEST(LineCheck, PortsThatCannotServeEndTheCheckWithTheirReason) {
  struct PortCase {
    const char* name;
    std::function<void(SimulatedCheckLine&)> script;
    CheckOutcome outcome;
    std::string phrase;
  } cases[] = {
      {"no such port", [](SimulatedCheckLine& l) { l.openError = 2; }, CheckOutcome::NotOpened,
       "There is no port COM1 on this computer."},
      {"port in use", [](SimulatedCheckLine& l) { l.openError = 5; }, CheckOutcome::NotOpened,
       "COM1 is in use by another program, perhaps the Kavrel application itself"},
      {"lines unreadable", [](SimulatedCheckLine& l) { l.statusError = 50; }, CheckOutcome::LinesUnreadable,
       "COM1 does not report the state of its modem lines (error 50), so no receiver on CTS, DSR or DCD can work "
       "on it."},
      {"unplugged while watching", [](SimulatedCheckLine& l) { l.unplugAtMs = 2000; }, CheckOutcome::PortLost,
       "COM1 stopped answering (error 22): was the adapter unplugged?"},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedCheckLine line;
    c.script(line);
    const CheckRun run = check(line, kEdgeLine2);
    EXPECT_EQ(run.result.outcome, c.outcome);
    EXPECT_TRUE(says(run, c.phrase));
    EXPECT_FALSE(says(run, "Likely causes")) << "no verdict on a port that could not be checked";
  }
}

TEST(LineCheck, OpenFailuresSayWhatToDo) {
  EXPECT_EQ(describeOpenFailure("COM7", 3).rfind("There is no port COM7", 0), 0u);
  EXPECT_EQ(describeOpenFailure("COM7", 123).rfind("There is no port COM7", 0), 0u);
  EXPECT_EQ(describeOpenFailure("COM7", 31), "COM7 does not work (error 31): unplug the adapter, plug it in again "
                                             "and run the check again.");
  EXPECT_EQ(describeOpenFailure("COM7", 1234), "Cannot open COM7 (error 1234).");
}

TEST(LineCheck, CtrlCEndsTheCheckWithWhatItSawSoFar) {
  SimulatedCheckLine line;
  line.stopAtMs = 2000;
  line.burstAt(kDsr, 1000, 10);
  CheckRun run = check(line, kEdgeLine2);
  EXPECT_EQ(run.result.outcome, CheckOutcome::Checked);
  EXPECT_TRUE(run.result.findings.stopped);
  EXPECT_TRUE(printedLine(run, "     2.000 s  Stopped."));
  EXPECT_TRUE(says(run, "Changes while watching (1.5 s): CTS 0, DSR 10, DCD 0."));
  EXPECT_TRUE(says(run, "The receiver answers: DSR changed 10 times"));

  SimulatedCheckLine quiet;
  quiet.stopAtMs = 2000;
  run = check(quiet, kEdgeLine2);
  EXPECT_TRUE(says(run, "The check was stopped after 1.5 s of watching: run it again and press keys while it watches."));
  EXPECT_FALSE(says(run, "Likely causes"));

  SimulatedCheckLine early;
  early.wiring = SimulatedCheckLine::kLoopBack;
  early.stopAtMs = 150;
  run = check(early, kVanta);
  EXPECT_EQ(run.result.outcome, CheckOutcome::Stopped);
  EXPECT_TRUE(says(run, "The check was stopped before it could tell anything."));
  EXPECT_FALSE(says(run, "The loop-back")) << "half a loop-back test tells nothing";
}

TEST(CheckTarget, TheEventMaskAnEdgelineBuildSetsNamesItsLine) {
  EXPECT_EQ(edgeLineTarget("edgeline.dll", 0x08).watched, kCts);
  EXPECT_EQ(edgeLineTarget("edgeline2.dll", 0x10).watched, kDsr);
  EXPECT_EQ(edgeLineTarget("e3.dll", 0x20).watched, kDcd);
  EXPECT_EQ(edgeLineTarget("odd.dll", 0).watched, kAllLines);
  EXPECT_EQ(describeTarget(edgeLineTarget("odd.dll", 0)), "the receiver odd.dll reads, on CTS, DSR or DCD");
  EXPECT_FALSE(edgeLineTarget("edgeline2.dll", 0x10).loopBack);
  EXPECT_TRUE(vantaTarget("vanta.dll").loopBack);
}

TEST(CheckVerdict, WrapsWordsWithoutLosingAny) {
  EXPECT_EQ(wrapText("aa bb cc dd", "- ", "  ", 8), (std::vector<std::string>{"- aa bb", "  cc dd"}));
  EXPECT_EQ(wrapText("averyveryverylongword x", "", "", 8), (std::vector<std::string>{"averyveryverylongword", "x"}));
  EXPECT_TRUE(wrapText("   ", "", "").empty());
}

}  // namespace
}  // namespace monitor
