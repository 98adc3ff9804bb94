// Names and plug-ins of the modem-status inputs.
#include "modem_lines.h"

#include <vector>

namespace monitor {
namespace {

// The communication events of the three inputs, as Windows numbers them.
const uint32_t kEventCts = 0x0008;
const uint32_t kEventDsr = 0x0010;
const uint32_t kEventRlsd = 0x0020;

}  // namespace

int lineIndex(LineSet line) { return line == kCts ? 0 : line == kDsr ? 1 : 2; }

const char* lineName(LineSet line) { return line == kCts ? "CTS" : line == kDsr ? "DSR" : "DCD"; }

std::string lineList(LineSet lines, const char* conjunction) {
  std::vector<const char*> names;
  for (LineSet line : kEachLine)
    if (lines & line) names.push_back(lineName(line));
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? std::string(" ") + conjunction + " " : ", ";
    text += names[i];
  }
  return text;
}

const char* pluginReading(LineSet line) {
  return line == kCts ? "edgeline.dll" : line == kDsr ? "edgeline2.dll" : "edgeline3.dll";
}

LineSet linesOfEventMask(uint32_t mask) {
  LineSet lines = 0;
  if (mask & kEventCts) lines |= kCts;
  if (mask & kEventDsr) lines |= kDsr;
  if (mask & kEventRlsd) lines |= kDcd;
  return lines;
}

std::string describeLineStates(LineSet on) {
  std::string text;
  for (LineSet line : kEachLine) {
    if (!text.empty()) text += "  ";
    text += lineName(line);
    text += (on & line) ? " on " : " off";
  }
  return text;
}

}  // namespace monitor
