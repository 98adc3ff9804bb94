// The line check: the sequence of switches and watches on a port, and what it prints.
#include "line_check.h"

#include <algorithm>
#include <cstdio>

#include "catalogue.h"

namespace monitor {
namespace {

// The system's error codes the messages tell apart.
const uint32_t kFileNotFound = 2;
const uint32_t kPathNotFound = 3;
const uint32_t kAccessDenied = 5;
const uint32_t kDeviceNotWorking = 31;
const uint32_t kInvalidName = 123;

const char kNoteIndent[] = "              ";  // as wide as a stamp

class LineCheck {
 public:
  LineCheck(CheckPort& port, const CheckTarget& target, const CheckSettings& settings,
            const std::function<void(const std::string&)>& print)
      : port_(port), settings_(settings), print_(print) {
    findings_.port = settings.port;
    findings_.target = target;
  }

  CheckResult run() {
    say(monitor::say(Msg::CheckingPort, {settings_.port, describeTarget(findings_.target)}));
    if (const uint32_t error = port_.open()) {
      say(describeOpenFailure(settings_.port, error));
      return {CheckOutcome::NotOpened, findings_};
    }
    start_ = port_.nowMs();
    uint32_t error = 0;
    if (!port_.readLines(lines_, error)) {
      say(unreadableLinesVerdict(settings_.port, error));
      return {CheckOutcome::LinesUnreadable, findings_};
    }
    print_(stamp() + describeLineStates(lines_) + "   " + monitor::say(Msg::AsFound));
    const bool switched = switchOutputs();
    if (switched) watch();
    if (portLost_) return {CheckOutcome::PortLost, findings_};
    if (!switched) {
      print_(monitor::say(Msg::CheckStoppedEarly));
      return {CheckOutcome::Stopped, findings_};
    }
    say(summary());
    if (linesWith(findings_.unreported)) say(unreportedSummary());
    for (const std::string& line : checkVerdict(findings_)) print_(line);
    return {CheckOutcome::Checked, findings_};
  }

 private:
  enum class Phase { Switching, Watching };

  std::string stamp() const {
    char time[32];
    std::snprintf(time, sizeof time, "%10.3f", static_cast<double>(port_.nowMs() - start_) / 1000.0);
    return monitor::say(Msg::Seconds, {time}) + "  ";
  }

  // DTR and RTS on, as the plug-ins drive them; then each off and on again, to see which inputs
  // go with it. False when the check ends early.
  bool switchOutputs() {
    say(monitor::say(Msg::SwitchingOutputs));
    print_(stamp() + monitor::say(Msg::OutputsOn));
    reportError("DTR", port_.setDtr(true));
    reportError("RTS", port_.setRts(true));
    if (!follow(settings_.settleMs, Phase::Switching)) return false;
    return followers("DTR", &CheckPort::setDtr, findings_.followsDtr) &&
           followers("RTS", &CheckPort::setRts, findings_.followsRts);
  }

  bool followers(const char* name, uint32_t (CheckPort::*set)(bool), LineSet& followed) {
    const LineSet before = lines_;
    print_(stamp() + monitor::say(Msg::OutputSwitched, {name, monitor::say(Msg::LineOff)}));
    reportError(name, (port_.*set)(false));
    reportedInStep_ = 0;
    if (!follow(settings_.settleMs, Phase::Switching)) return false;
    const LineSet whileOff = lines_;
    const LineSet reportedOff = reportedInStep_;
    print_(stamp() + monitor::say(Msg::OutputSwitched, {name, monitor::say(Msg::LineOn)}));
    reportError(name, (port_.*set)(true));
    reportedInStep_ = 0;
    if (!follow(settings_.settleMs, Phase::Switching)) return false;
    followed = static_cast<LineSet>((before ^ whileOff) & ~(before ^ lines_));
    findings_.unreportedFollowers |= static_cast<LineSet>(followed & ~reportedOff & ~reportedInStep_);
    note(followed ? monitor::say(Msg::InputsFollowed, {lineList(followed), name})
                  : monitor::say(Msg::NoInputFollowed, {name}));
    return true;
  }

  void reportError(const char* output, uint32_t error) {
    if (error) note(monitor::say(Msg::CannotSwitch, {output, std::to_string(error)}));
  }

  void watch() {
    say(monitor::say(Msg::PressKeysNow, {std::to_string(settings_.watchSeconds)}));
    const int64_t began = port_.nowMs();
    suspects_ = 0;
    follow(static_cast<int64_t>(settings_.watchSeconds) * 1000, Phase::Watching);
    findings_.watchedMs = port_.nowMs() - began;
  }

  // Follows the lines for durationMs, printing each change. False when stopped or the port is lost.
  bool follow(int64_t durationMs, Phase phase) {
    const int64_t deadline = port_.nowMs() + durationMs;
    for (int64_t left = durationMs; left > 0; left = deadline - port_.nowMs()) {
      const CheckPort::Wait wait = port_.waitForChange(static_cast<uint32_t>(std::min<int64_t>(left, settings_.pollMs)));
      if (wait.outcome == CheckPort::Wait::Stopped) {
        findings_.stopped = true;
        print_(stamp() + monitor::say(Msg::CheckStopped));
        return false;
      }
      if (wait.outcome == CheckPort::Wait::Failed && findings_.waitError == 0) {
        findings_.waitError = wait.error;
        note(monitor::say(Msg::DriverWouldNotWait, {std::to_string(wait.error), std::to_string(settings_.pollMs)}));
      }
      LineSet now = 0;
      uint32_t error = 0;
      if (!port_.readLines(now, error)) {
        note(monitor::say(Msg::PortStoppedAnswering, {settings_.port, std::to_string(error)}));
        portLost_ = true;
        return false;
      }
      if (wait.outcome == CheckPort::Wait::Changed) {
        // A driver that names no line leaves the difference to tell which changed, if any did.
        const LineSet changed = wait.changed ? wait.changed : static_cast<LineSet>(now ^ lines_);
        if (changed) reported(changed, now, phase);
      } else
        unreported(now, phase);
      lines_ = now;
    }
    return true;
  }

  void reported(LineSet changed, LineSet now, Phase phase) {
    findings_.driverReported = true;
    reportedInStep_ |= changed;
    suspects_ &= static_cast<LineSet>(~changed);
    if (phase == Phase::Watching)
      for (LineSet line : kEachLine)
        if (changed & line) ++findings_.changes[lineIndex(line)];
    show(now, monitor::say(Msg::LinesChanged, {lineList(changed)}), phase);
  }

  // A change that reading the lines shows may still be reported by the driver a moment later; one
  // that stays unreported for a whole poll is the driver's silence.
  void unreported(LineSet now, Phase phase) {
    if (suspects_ && phase == Phase::Watching) {
      for (LineSet line : kEachLine)
        if (suspects_ & line) ++findings_.unreported[lineIndex(line)];
      show(lines_, monitor::say(Msg::LinesChangedSilently, {lineList(suspects_)}), phase);
    }
    suspects_ = static_cast<LineSet>(now ^ lines_);
    if (suspects_ && phase == Phase::Switching) show(now, monitor::say(Msg::LinesChanged, {lineList(suspects_)}), phase);
  }

  void show(LineSet now, const std::string& what, Phase phase) {
    if (phase == Phase::Watching && shown_++ >= settings_.shownChanges) {
      if (shown_ == settings_.shownChanges + 1) note(monitor::say(Msg::FurtherChangesCounted));
      return;
    }
    print_(stamp() + describeLineStates(now) + "   " + what);
  }

  void say(const std::string& text) const {
    for (const std::string& line : wrapText(text, "", "")) print_(line);
  }
  // Beneath the stamped lines, at the column their text starts.
  void note(const std::string& text) const {
    for (const std::string& line : wrapText(text, kNoteIndent, kNoteIndent)) print_(line);
  }

  std::string summary() const {
    std::string counts;
    for (LineSet line : kEachLine) {
      const std::string count = std::string(lineName(line)) + " " + std::to_string(findings_.changes[lineIndex(line)]);
      counts = counts.empty() ? count : monitor::say(Msg::ListComma, {counts, count});
    }
    return monitor::say(Msg::ChangesWhileWatching, {secondsText(findings_.watchedMs), counts});
  }

  std::string unreportedSummary() const {
    std::string counts;
    for (LineSet line : kEachLine)
      if (linesWith(findings_.unreported) & line)
        counts += (counts.empty() ? "" : " ") + std::string(lineName(line)) + " " +
                  std::to_string(findings_.unreported[lineIndex(line)]);
    return monitor::say(Msg::ChangesOnlyByReading, {counts});
  }

  CheckPort& port_;
  const CheckSettings& settings_;
  const std::function<void(const std::string&)>& print_;
  CheckFindings findings_;
  int64_t start_ = 0;
  LineSet lines_ = 0;           // as last read
  LineSet reportedInStep_ = 0;  // lines the driver reported since the last switch
  LineSet suspects_ = 0;        // changed when read, not yet reported
  int shown_ = 0;
  bool portLost_ = false;
};

}  // namespace

CheckResult runLineCheck(CheckPort& port, const CheckTarget& target, const CheckSettings& settings,
                         const std::function<void(const std::string&)>& print) {
  return LineCheck(port, target, settings, print).run();
}

std::string describeOpenFailure(const std::string& port, uint32_t error) {
  switch (error) {
    case kFileNotFound:
    case kPathNotFound:
    case kInvalidName:
      return say(Msg::NoSuchPort, {port});
    case kAccessDenied:
      return say(Msg::PortInUse, {port});
    case kDeviceNotWorking:
      return say(Msg::PortNotWorking, {port});
    default:
      return say(Msg::CannotOpenPort, {port, std::to_string(error)});
  }
}

}  // namespace monitor
