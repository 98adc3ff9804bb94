// Reading the feeder's command line.
#include "feeder_options.h"

#include <algorithm>
#include <cstdlib>

namespace tandem2feeder {
namespace {

// A whole number from min to max, nothing else.
std::optional<int> number(const std::string& text, int min, int max) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int value = std::atoi(text.c_str());
  if (value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace

std::optional<FeederOptions> parseFeederOptions(const std::vector<std::string>& args, std::string& error) {
  FeederOptions options;
  size_t i = 0;
  if (i < args.size() && args[i] == "--settle-ms") {
    const auto settle = i + 1 < args.size() ? number(args[i + 1], 0, 600000) : std::nullopt;
    if (!settle) {
      error = "--settle-ms needs a number of milliseconds";
      return std::nullopt;
    }
    options.settleMs = *settle;
    i += 2;
  }
  const auto separator = std::find(args.begin() + static_cast<long>(i), args.end(), "--");
  if (separator == args.end() || separator + 1 == args.end() || separator - args.begin() != static_cast<long>(i) + 3) {
    error = "expected WINEPREFIX COM_NUMBER MODE2_FILE -- COMMAND";
    return std::nullopt;
  }
  options.winePrefix = args[i];
  const auto com = number(args[i + 1], 1, 255);
  if (!com) {
    error = "COM_NUMBER must be from 1 to 255, not \"" + args[i + 1] + "\"";
    return std::nullopt;
  }
  options.comNumber = *com;
  options.recording = args[i + 2];
  options.command.assign(separator + 1, args.end());
  return options;
}

std::string feederUsage() {
  return "usage: tandem2-feeder [--settle-ms MS] WINEPREFIX COM_NUMBER MODE2_FILE -- COMMAND [ARGS...]\n"
         "Puts a pseudo-terminal behind COM<COM_NUMBER> of the Wine prefix and starts COMMAND. Once\n"
         "COMMAND has the port open at 115200 baud, and MS milliseconds (200 unless told) after that,\n"
         "plays the mode2 recording into the port as a Tandem2 receiver's period bytes, keeping the\n"
         "recording's gaps between bursts. Exits with COMMAND's exit status.\n";
}

}  // namespace tandem2feeder
