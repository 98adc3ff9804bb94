// Pulse trains as text.
#include "signal_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "catalogue.h"
#include "ir_decoder.h"
#include "text_width.h"
#include "verdict_text.h"

namespace monitor {
namespace {

// The flag's column is as wide as the longer of its two words.
std::string timeAndFlag(double seconds, bool repeat) {
  char time[32];
  std::snprintf(time, sizeof time, "%10.3f", seconds);
  const std::string newPress = say(Msg::NewPress);
  const std::string repeatPress = say(Msg::RepeatPress);
  const size_t width = std::max(textWidth(newPress), textWidth(repeatPress));
  return say(Msg::Seconds, {time}) + "  " + padToWidth(repeat ? repeatPress : newPress, width) + " ";
}

long microseconds(int32_t units) { return std::lround(units * kMicrosecondsPerUnit); }

}  // namespace

std::string describeTrain(double secondsSinceStart, bool repeat, const std::vector<int32_t>& train,
                          const std::string& verdict) {
  std::string line = timeAndFlag(secondsSinceStart, repeat) + (verdict.empty() ? "" : verdict + " | ") +
                     say(Msg::TrainOf, {std::to_string(train.size())});
  for (size_t i = 0; i < train.size(); ++i) {
    char element[48];
    std::snprintf(element, sizeof element, " %c%ld(%ldus)", i % 2 == 0 ? '+' : '-', static_cast<long>(train[i]),
                  microseconds(train[i]));
    line += element;
  }
  return line;
}

std::string trainVerdict(const std::vector<int32_t>& train) {
  std::vector<double> microseconds;
  for (int32_t units : train) microseconds.push_back(units * kMicrosecondsPerUnit);
  return ir::verdictsText(ir::decodeTrain(microseconds));
}

std::string describeCode(double secondsSinceStart, bool repeat, int32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(static_cast<uint32_t>(code)));
  return timeAndFlag(secondsSinceStart, repeat) + say(Msg::KeyCode, {std::to_string(code), hex});
}

std::string trainAsMode2(const std::vector<int32_t>& train) {
  std::string text;
  for (size_t i = 0; i < train.size(); ++i)
    text += (i % 2 == 0 ? "pulse " : "space ") + std::to_string(microseconds(train[i])) + "\n";
  return text;
}

std::string spaceBeforeTrain(int64_t microsecondsSincePreviousDelivery, const std::vector<int32_t>& train) {
  int64_t space = microsecondsSincePreviousDelivery;
  for (int32_t units : train) space -= microseconds(units);
  return "space " + std::to_string(space > 0 ? space : 0) + "\n";
}

std::optional<std::vector<int64_t>> parseMode2(const std::string& text, std::string& error) {
  std::vector<int64_t> durations;
  std::istringstream lines(text);
  std::string line;
  bool lastWasPulse = false;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind) || kind[0] == '#') continue;
    long long value = 0;
    std::string rest;
    if ((kind != "pulse" && kind != "space") || !(words >> value) || value < 0 || (words >> rest)) {
      error = say(Msg::Mode2LineExpected, {std::to_string(number)});
      return std::nullopt;
    }
    const bool pulse = kind == "pulse";
    if (durations.empty() && !pulse) continue;
    if (!durations.empty() && pulse == lastWasPulse)
      durations.back() += value;
    else
      durations.push_back(value);
    lastWasPulse = pulse;
  }
  return durations;
}

}  // namespace monitor
