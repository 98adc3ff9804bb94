// Probe reports and the device list's lines.
#include "card_probe.h"

#include "catalogue.h"

#include <cstdio>

namespace monitor {
namespace {

constexpr char kReportStart[] = "kavrel-monitor probe: select ";

}  // namespace

std::string probeReport(const CardProbe& probe) {
  char line[96];
  std::snprintf(line, sizeof line, "%s0x%08lX family %ld\n", kReportStart,
                static_cast<unsigned long>(static_cast<uint32_t>(probe.selectResult)), static_cast<long>(probe.family));
  return line;
}

std::optional<CardProbe> parseProbeReport(const std::string& output) {
  const size_t at = output.rfind(kReportStart);
  if (at == std::string::npos) return std::nullopt;
  unsigned long result = 0;
  long family = 0;
  char end = 0;
  const std::string line = output.substr(at + sizeof kReportStart - 1);
  if (std::sscanf(line.c_str(), "0x%8lx family %ld%c", &result, &family, &end) != 3 || (end != '\n' && end != '\r'))
    return std::nullopt;
  return CardProbe{static_cast<int32_t>(static_cast<uint32_t>(result)), static_cast<int32_t>(family)};
}

std::string describeCard(uint32_t index, const std::string& name, const std::optional<CardProbe>& probe) {
  std::string verdict;
  if (!probe) {
    verdict = say(Msg::ProbeGaveNoAnswer);
  } else if (probe->selectResult != 0) {
    char result[16];
    std::snprintf(result, sizeof result, "0x%08lX", static_cast<unsigned long>(static_cast<uint32_t>(probe->selectResult)));
    verdict = say(Msg::CardCannotBeOpened, {result});
  } else if (probe->family == 0) {
    verdict = say(Msg::CardNotRecognised);
  } else {
    verdict = say(Msg::CardFamily, {std::to_string(probe->family)});
  }
  char number[16];
  std::snprintf(number, sizeof number, "%4lu  ", static_cast<unsigned long>(index));
  return number + name + ": " + verdict;
}

}  // namespace monitor
