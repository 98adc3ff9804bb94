// The monitor's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace monitor {

inline constexpr int32_t kLongestCheckSeconds = 3600;

struct MonitorOptions {
  std::string plugin;  // the plug-in DLL to load
  std::optional<int32_t> callbackFrequency;
  std::optional<int32_t> repeatGap;
  std::optional<std::string> port;    // run on this port instead of asking the plug-in
  std::optional<std::string> hint;    // hint handed to nativeFindDevice
  std::optional<std::string> replay;  // mode2 file played into the receiver instead of hardware
  std::optional<int32_t> seconds;     // stop the receiver after this long
  bool mode2 = false;                 // print trains as mode2 text
  // Check the port's modem lines instead of running the plug-in (optional with it); --seconds is
  // then how long to watch them.
  bool check = false;
  bool help = false;
  // cardpult instead of a plug-in: list the capture devices, poll one, or (in the monitor's own
  // child process) select one and report what that gave.
  bool listCards = false;
  std::optional<int32_t> card;
  std::optional<int32_t> probeCard;
};

// nullopt, with a message in error, when the arguments make no sense.
std::optional<MonitorOptions> parseMonitorOptions(const std::vector<std::string>& args, std::string& error);

std::string monitorUsage();

}  // namespace monitor
