// tandem2-feeder: plays a mode2 recording into the real tandem2 plug-in under Wine, as a Tandem2
// receiver on a COM port of the prefix would send it, while a command (such as kavrel-monitor) runs.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "burst_encoder.h"
#include "child_command.h"
#include "command_end.h"
#include "feeder_options.h"
#include "line_player.h"
#include "pseudo_terminal.h"
#include "signal_text.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "tandem2-feeder: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = tandem2feeder::parseFeederOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) return fail(error + "\n" + tandem2feeder::feederUsage());

  std::ifstream file(options->recording, std::ios::binary);
  if (!file) return fail("cannot read " + options->recording);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto durations = monitor::parseMode2(text, error);
  if (!durations) return fail(options->recording + ": " + error);
  const std::vector<tandem2feeder::EncodedBurst> bursts = tandem2feeder::encodeBursts(*durations);

  tandem2device::PseudoTerminal port(options->winePrefix + "/dosdevices/com" + std::to_string(options->comNumber));
  std::vector<char*> command;
  for (const std::string& word : options->command) command.push_back(const_cast<char*>(word.c_str()));
  command.push_back(nullptr);

  const pid_t child = tandem2device::startCommand(command.data());
  if (child < 0) return fail("cannot start " + options->command[0]);
  tandem2feeder::CommandEnd commandEnd;
  tandem2feeder::PlayResult played;
  std::thread player([&] {
    played = tandem2feeder::playOnceLineSet(port, bursts, std::chrono::milliseconds(options->settleMs), commandEnd);
  });
  const int status = tandem2device::waitForCommand(child);
  commandEnd.signal();
  player.join();
  if (!played.lineSet)
    std::fprintf(stderr, "tandem2-feeder: the command ended before it had COM%d open at 115200 baud\n", options->comNumber);
  else if (played.burstsSent < bursts.size())
    std::fprintf(stderr, "tandem2-feeder: the command ended after %zu of %zu bursts\n", played.burstsSent, bursts.size());
  return status;
}
