// The line check's verdict in plain words.
#include "check_verdict.h"

#include <cstdio>
#include <sstream>

#include "catalogue.h"
#include "text_width.h"

namespace monitor {
namespace {

std::string times(uint32_t n) { return sayCount(Msg::TimesOne, Msg::TimesFew, Msg::TimesMany, n); }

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
    const std::string count = times(counts[lineIndex(line)]);
    text = text.empty() ? say(Msg::LineChanged, {lineName(line), count})
                        : say(Msg::AndLineChanged, {text, lineName(line), count});
  }
  return text;
}

// "CTS follows DTR and DCD follows RTS" of the inputs in lines; "followed" in the past.
std::string following(const CheckFindings& f, LineSet lines, bool past) {
  std::string text;
  for (const auto& [followers, output] : {std::pair{f.followsDtr & lines, "DTR"}, std::pair{f.followsRts & lines, "RTS"}}) {
    if (followers == 0) continue;
    const bool several = (followers & (followers - 1)) != 0;
    const Msg form = past ? (several ? Msg::FollowedSeveral : Msg::FollowedOne)
                          : (several ? Msg::FollowsSeveral : Msg::FollowsOne);
    const std::string clause = say(form, {lineList(static_cast<LineSet>(followers)), output});
    text = text.empty() ? clause : say(Msg::ListAnd, {text, clause});
  }
  return text;
}

std::string runLine(const CheckFindings& f, const std::string& plugin) {
  return "kavrel-monitor --port " + f.port + " " + plugin;
}

std::string loopBackAnswer(const CheckFindings& f) {
  const bool ctsAnswers = f.followsDtr & kCts;
  const bool dcdAnswers = f.followsRts & kDcd;
  if (ctsAnswers && dcdAnswers) return say(Msg::LoopBackAnswers, {f.port, f.target.plugin});
  if (ctsAnswers) return say(Msg::LoopBackOnlyCts, {f.target.plugin});
  if (dcdAnswers) return say(Msg::LoopBackOnlyDcd, {f.target.plugin});
  return say(Msg::LoopBackSilent, {f.target.plugin, f.port});
}

std::string seenOnWatchedLine(const CheckFindings& f) {
  const LineSet seen = linesWith(f.changes) & f.target.watched;
  const std::string changes = say(Msg::WhileWatched, {changesOn(seen, f.changes)});
  if (!f.target.plugin.empty()) return say(Msg::ReceiverAnswers, {changes, runLine(f, f.target.plugin)});
  const LineSet line = busiest(seen, f.changes);
  return say(seen == line ? Msg::ReceiverAnswersOn : Msg::SignalMostLikelyOn,
             {changes, lineName(line), pluginReading(line), line == kDsr ? say(Msg::AlsoVanta) : "",
              runLine(f, pluginReading(line))});
}

std::string seenOnOtherLine(const CheckFindings& f) {
  const LineSet other = linesWith(f.changes) & ~f.target.watched;
  const LineSet line = busiest(other, f.changes);
  return say(Msg::SeenOnOtherLine, {lineList(f.target.watched, Msg::ListOr), f.target.plugin,
                                    changesOn(other, f.changes), lineName(line), pluginReading(line),
                                    runLine(f, pluginReading(line))});
}

std::string unreportedChanges(const CheckFindings& f) {
  std::string what = following(f, f.unreportedFollowers, true);
  const LineSet polled = linesWith(f.unreported);
  if (polled) what += (what.empty() ? "" : "; ") + say(Msg::WhileWatched, {changesOn(polled, f.unreported)});
  return say(Msg::UnreportedChanges, {f.port, what, say(Msg::FixTheAdapter)});
}

std::string nothingButFollowers(const CheckFindings& f) {
  const std::string watched = lineList(f.target.watched, Msg::ListOr);
  const std::string seconds = secondsText(f.watchedMs);
  const std::string followers = following(f, kAllLines, false);
  const std::string pointTheRemote = say(Msg::PointTheRemote);
  const LineSet powered = (f.followsDtr | f.followsRts) & f.target.watched;
  if (f.target.loopBack && (f.followsDtr & kCts) && (f.followsRts & kDcd))
    return say(Msg::QuietThoughLoopBack, {watched, seconds, f.port, followers, pointTheRemote});
  if (powered)
    return say(Msg::QuietButPowered,
               {watched, seconds, f.port, followers, f.followsDtr & powered ? "DTR" : "RTS", pointTheRemote});
  if (!f.target.loopBack && (f.followsDtr & kCts) && (f.followsRts & kDcd))
    return say(Msg::QuietLikeVanta,
               {watched, seconds, f.port, followers, runLine(f, "--check vanta.dll"), pointTheRemote});
  return say(Msg::QuietNotReaching, {watched, seconds, f.port, followers, pointTheRemote});
}

std::vector<std::string> nothingAtAll(const CheckFindings& f) {
  return {say(Msg::NothingAtAll, {secondsText(f.watchedMs)}), say(Msg::CauseOtherPort),
          say(Msg::CauseAdapter, {say(Msg::FixTheAdapter)}), say(Msg::CauseNoPower), say(Msg::CauseRemote)};
}

}  // namespace

LineSet linesWith(const uint32_t (&counts)[3]) {
  LineSet lines = 0;
  for (LineSet line : kEachLine)
    if (counts[lineIndex(line)] > 0) lines |= line;
  return lines;
}

std::string unreadableLinesVerdict(const std::string& port, uint32_t error) {
  return say(Msg::LinesUnreadable, {port, std::to_string(error), say(Msg::FixTheAdapter)});
}

std::string secondsText(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
  return say(Msg::Seconds, {text});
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
    paragraphs.push_back(say(Msg::DriverRefusesWait, {f.port, std::to_string(f.waitError), say(Msg::FixTheAdapter)}));
  else if (!f.driverReported && silentChanges)
    paragraphs.push_back(unreportedChanges(f));
  else if (f.stopped)
    paragraphs.push_back(say(Msg::CheckStoppedAfter, {secondsText(f.watchedMs)}));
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
    if (line.size() > lineStart && textWidth(line) + 1 + textWidth(word) > width) {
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
