// The line check's verdict in plain words.
#include "check_verdict.h"

#include <cstdio>
#include <sstream>

namespace monitor {
namespace {

const char kFixTheAdapter[] =
    "use a built-in serial port, a serial card, or a USB adapter whose driver reports modem-line changes.";
const char kPointTheRemote[] =
    "Press keys during the check with the remote pointed at the receiver from close by, and check the remote's "
    "batteries; bright daylight or a lamp shining on the receiver can blind it.";

std::string times(uint32_t n) { return std::to_string(n) + (n == 1 ? " time" : " times"); }

// The line of a set that changed most often.
LineSet busiest(LineSet lines, const uint32_t (&counts)[3]) {
  LineSet best = 0;
  for (LineSet line : kEachLine)
    if ((lines & line) && (best == 0 || counts[lineIndex(line)] > counts[lineIndex(best)])) best = line;
  return best;
}

// "DSR changed 48 times and DCD 3 times"
std::string changesOn(LineSet lines, const uint32_t (&counts)[3]) {
  std::string text;
  for (LineSet line : kEachLine) {
    if (!(lines & line)) continue;
    text += text.empty() ? std::string(lineName(line)) + " changed " : std::string(" and ") + lineName(line) + " ";
    text += times(counts[lineIndex(line)]);
  }
  return text;
}

// "CTS follows DTR and DCD follows RTS" of the inputs in lines; "followed" in the past.
std::string following(const CheckFindings& f, LineSet lines, bool past) {
  std::string text;
  for (const auto& [followers, output] : {std::pair{f.followsDtr & lines, "DTR"}, std::pair{f.followsRts & lines, "RTS"}}) {
    if (followers == 0) continue;
    const bool several = (followers & (followers - 1)) != 0;
    if (!text.empty()) text += " and ";
    text += lineList(static_cast<LineSet>(followers)) + (past ? " followed " : several ? " follow " : " follows ") + output;
  }
  return text;
}

std::string runLine(const CheckFindings& f, const std::string& plugin) {
  return "kavrel-monitor --port " + f.port + " " + plugin;
}

std::string loopBackAnswer(const CheckFindings& f) {
  const bool ctsAnswers = f.followsDtr & kCts;
  const bool dcdAnswers = f.followsRts & kDcd;
  if (ctsAnswers && dcdAnswers)
    return "The loop-back answers: CTS follows DTR and DCD follows RTS, so the receiver is on " + f.port +
           ", its wiring is fine, and " + f.target.plugin + " will recognise it there.";
  if (ctsAnswers || dcdAnswers)
    return std::string("The loop-back answers only in part: ") +
           (ctsAnswers ? "CTS follows DTR, but DCD does not follow RTS" : "DCD follows RTS, but CTS does not follow DTR") +
           ". " + f.target.plugin + " recognises the receiver only when both do: check its wiring (DTR to CTS, RTS "
           "to DCD).";
  return "The loop-back does not answer: CTS does not follow DTR, nor DCD RTS, so " + f.target.plugin +
         " will not recognise a receiver on " + f.port + ".";
}

std::string seenOnWatchedLine(const CheckFindings& f) {
  const LineSet seen = linesWith(f.changes) & f.target.watched;
  if (!f.target.plugin.empty())
    return "The receiver answers: " + changesOn(seen, f.changes) + " while the check watched. Run " +
           runLine(f, f.target.plugin) + " and press keys to see what the application would receive.";
  const LineSet line = busiest(seen, f.changes);
  std::string text = changesOn(seen, f.changes) + " while the check watched";
  text += (seen == line ? ": a receiver answers on " : "; the signal is most likely on ") + std::string(lineName(line));
  text += ", which " + std::string(pluginReading(line)) + " reads";
  if (line == kDsr) text += " (vanta.dll too, for a Vanta receiver)";
  return text + ". Run " + runLine(f, pluginReading(line)) + " and press keys to see what the application would receive.";
}

std::string seenOnOtherLine(const CheckFindings& f) {
  const LineSet other = linesWith(f.changes) & ~f.target.watched;
  const LineSet line = busiest(other, f.changes);
  return "Nothing changed on " + lineList(f.target.watched, "or") + ", the line " + f.target.plugin + " reads, but " +
         changesOn(other, f.changes) + ": the receiver seems to be wired to " + lineName(line) + ", which " +
         pluginReading(line) + " reads. Run " + runLine(f, pluginReading(line)) + ".";
}

std::string unreportedChanges(const CheckFindings& f) {
  std::string what = following(f, f.unreportedFollowers, true);
  const LineSet polled = linesWith(f.unreported);
  if (polled) what += (what.empty() ? "" : "; ") + changesOn(polled, f.unreported) + " while the check watched";
  return f.port + "'s lines do change (" + what + "), but its driver reported none of these changes. The plug-ins "
         "wait for the driver to report them, so they see nothing on this port. Many USB serial adapters behave so: " +
         kFixTheAdapter;
}

std::string nothingButFollowers(const CheckFindings& f) {
  std::string text = "Nothing changed on " + lineList(f.target.watched, "or") + " in " + secondsText(f.watchedMs) +
                     ", though " + f.port + " reports its lines (" + following(f, kAllLines, false) + ")";
  const LineSet powered = (f.followsDtr | f.followsRts) & f.target.watched;
  if (f.target.loopBack && (f.followsDtr & kCts) && (f.followsRts & kDcd))
    text += ". ";
  else if (powered)
    text += std::string(": the receiver is on this port and takes its power from ") +
            (f.followsDtr & powered ? "DTR" : "RTS") + ", but no signal came. ";
  else if (!f.target.loopBack && (f.followsDtr & kCts) && (f.followsRts & kDcd))
    text += ", as a Vanta receiver's loop-back does: if that is your receiver, check it with vanta.dll (" +
            runLine(f, "--check vanta.dll") + "). ";
  else
    text += ": something is connected, but its signal does not reach " + lineList(f.target.watched, "or") +
            ". Check which pin the receiver's output is wired to (DE-9: CTS pin 8, DSR pin 6, DCD pin 1). ";
  return text + kPointTheRemote;
}

std::vector<std::string> nothingAtAll(const CheckFindings& f) {
  return {"Nothing changed on CTS, DSR or DCD in " + secondsText(f.watchedMs) +
              ", and none of them followed DTR or RTS. Likely causes:",
          "- the receiver is on another port: the Device Manager lists the ports under Ports (COM & LPT); try each "
          "of them.",
          std::string("- a USB serial adapter whose driver does not report modem-line changes, the commonest cause "
                      "with USB adapters: ") + kFixTheAdapter,
          "- no power: the receiver takes it from DTR or RTS, which this check switched on; check its wiring, or give "
          "it a supply of its own.",
          "- the remote: press keys during the check with it pointed at the receiver from close by, and check its "
          "batteries."};
}

}  // namespace

LineSet linesWith(const uint32_t (&counts)[3]) {
  LineSet lines = 0;
  for (LineSet line : kEachLine)
    if (counts[lineIndex(line)] > 0) lines |= line;
  return lines;
}

std::string unreadableLinesVerdict(const std::string& port, uint32_t error) {
  return port + " does not report the state of its modem lines (error " + std::to_string(error) +
         "), so no receiver on CTS, DSR or DCD can work on it. This is typical of USB serial adapters and virtual "
         "ports whose drivers leave these lines out: " + kFixTheAdapter;
}

std::string secondsText(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
  return text;
}

bool receiverSeen(const CheckFindings& findings) { return (linesWith(findings.changes) & findings.target.watched) != 0; }

std::vector<std::string> checkVerdict(const CheckFindings& f) {
  std::vector<std::string> paragraphs;
  if (f.target.loopBack) paragraphs.push_back(loopBackAnswer(f));
  const bool silentChanges = f.unreportedFollowers || linesWith(f.unreported);
  if (receiverSeen(f))
    paragraphs.push_back(seenOnWatchedLine(f));
  else if (linesWith(f.changes))
    paragraphs.push_back(seenOnOtherLine(f));
  else if (f.waitError && !f.driverReported)
    paragraphs.push_back("The driver of " + f.port + " refuses to wait for changes of CTS, DSR and DCD (error " +
                         std::to_string(f.waitError) + "). The plug-ins time the receiver's signal by those waits, so "
                         "they cannot work on this port. This is typical of USB serial adapters and virtual ports: " +
                         kFixTheAdapter);
  else if (!f.driverReported && silentChanges)
    paragraphs.push_back(unreportedChanges(f));
  else if (f.stopped)
    paragraphs.push_back("The check was stopped after " + secondsText(f.watchedMs) +
                         " of watching: run it again and press keys while it watches.");
  else if (f.followsDtr || f.followsRts)
    paragraphs.push_back(nothingButFollowers(f));
  else
    for (const std::string& line : nothingAtAll(f)) paragraphs.push_back(line);

  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    const bool bullet = paragraph.rfind("- ", 0) == 0;
    for (std::string& line : wrapText(bullet ? paragraph.substr(2) : paragraph, bullet ? "- " : "", bullet ? "  " : ""))
      lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> wrapText(const std::string& text, const std::string& firstIndent, const std::string& indent,
                                  size_t width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line = firstIndent;
  size_t lineStart = line.size();
  while (words >> word) {
    if (line.size() > lineStart && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line = indent;
      lineStart = line.size();
    }
    if (line.size() > lineStart) line += ' ';
    line += word;
  }
  if (line.size() > lineStart) lines.push_back(line);
  return lines;
}

}  // namespace monitor
