// The feeder's command line:
//   tandem2-feeder [--settle-ms MS] WINEPREFIX COM_NUMBER MODE2_FILE -- COMMAND [ARGS...]
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tandem2feeder {

struct FeederOptions {
  std::string winePrefix;
  int comNumber = 0;
  std::string recording;             // the mode2 file to play
  // From the command setting the port's line until the first byte: the plug-in still sets its
  // timeouts and pauses 20 ms before it reads, slowly on a slow machine.
  int settleMs = 200;
  std::vector<std::string> command;  // run with the port in place; never empty
};

// nullopt, with a message in error, when the arguments make no sense.
std::optional<FeederOptions> parseFeederOptions(const std::vector<std::string>& args, std::string& error);

std::string feederUsage();

}  // namespace tandem2feeder
