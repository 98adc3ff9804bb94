// Names and plug-ins of the modem-status inputs.
#include "modem_lines.h"

#include <algorithm>
#include <vector>

#include "text_width.h"

namespace monitor {
namespace {

// The communication events of the three inputs, as Windows numbers them.
const uint32_t kEventCts = 0x0008;
const uint32_t kEventDsr = 0x0010;
const uint32_t kEventRlsd = 0x0020;

}  // namespace

int lineIndex(LineSet line) { return line == kCts ? 0 : line == kDsr ? 1 : 2; }

const char* lineName(LineSet line) { return line == kCts ? "CTS" : line == kDsr ? "DSR" : "DCD"; }

std::string lineList(LineSet lines, Msg conjunction) {
  std::vector<const char*> names;
  for (LineSet line : kEachLine)
    if (lines & line) names.push_back(lineName(line));
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text = i == 0 ? names[i] : say(i + 1 == names.size() ? conjunction : Msg::ListComma, {text, names[i]});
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
  const std::string onText = say(Msg::LineOn);
  const std::string offText = say(Msg::LineOff);
  const size_t width = std::max(textWidth(onText), textWidth(offText));
  std::string text;
  for (LineSet line : kEachLine) {
    if (!text.empty()) text += "  ";
    text += std::string(lineName(line)) + " " + padToWidth((on & line) ? onText : offText, width);
  }
  return text;
}

}  // namespace monitor
