// Pulse trains as text.
#include "signal_text.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "ir_decoder.h"
#include "verdict_text.h"

namespace monitor {
namespace {

std::string timeAndFlag(double seconds, bool repeat) {
  char prefix[48];
  std::snprintf(prefix, sizeof prefix, "%10.3f s  %-6s ", seconds, repeat ? "repeat" : "new");
  return prefix;
}

long microseconds(int32_t units) { return std::lround(units * kMicrosecondsPerUnit); }

}  // namespace

std::string describeTrain(double secondsSinceStart, bool repeat, const std::vector<int32_t>& train,
                          const std::string& verdict) {
  std::string line = timeAndFlag(secondsSinceStart, repeat) + (verdict.empty() ? "" : verdict + " | ") + "train of " +
                     std::to_string(train.size()) + ":";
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
  char text[48];
  std::snprintf(text, sizeof text, "code %ld (0x%08lX)", static_cast<long>(code),
                static_cast<unsigned long>(static_cast<uint32_t>(code)));
  return timeAndFlag(secondsSinceStart, repeat) + text;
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
      error = "line " + std::to_string(number) + ": expected \"pulse N\" or \"space N\"";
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
