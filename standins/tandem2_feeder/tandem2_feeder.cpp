// tandem2-feeder: plays a mode2 recording into the real tandem2 plug-in under Wine, as a Tandem2
// receiver on a COM port of the prefix would send it, while a command (such as kavrel-monitor) runs.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "burst_encoder.h"
#include "child_command.h"
#include "feeder_options.h"
#include "pseudo_terminal.h"
#include "signal_text.h"

namespace {

using Clock = std::chrono::steady_clock;

// Set once the command has ended, so that playing stops at once.
class CommandEnd {
 public:
  void signal() {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  // Waits until then; false if the command ended first.
  bool sleepUntil(Clock::time_point then) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_until(lock, then, [this] { return ended_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
};

void play(tandem2device::PseudoTerminal& port, const std::vector<tandem2feeder::EncodedBurst>& bursts,
          Clock::time_point start, CommandEnd& commandEnd) {
  for (size_t b = 0; b < bursts.size(); ++b) {
    if (!commandEnd.sleepUntil(start + std::chrono::microseconds(bursts[b].sendAt))) {
      std::fprintf(stderr, "tandem2-feeder: the command ended after %zu of %zu bursts\n", b, bursts.size());
      return;
    }
    port.write(bursts[b].bytes.data(), bursts[b].bytes.size());
  }
}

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

  // The plug-in opens the port at a moment the Linux side cannot see, so playing starts a while
  // after the command does.
  const pid_t child = tandem2device::startCommand(command.data());
  if (child < 0) return fail("cannot start " + options->command[0]);
  const Clock::time_point start = Clock::now() + std::chrono::milliseconds(options->settleMs);
  CommandEnd commandEnd;
  std::thread player([&] { play(port, bursts, start, commandEnd); });
  const int status = tandem2device::waitForCommand(child);
  commandEnd.signal();
  player.join();
  return status;
}
