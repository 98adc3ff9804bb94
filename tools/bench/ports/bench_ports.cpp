// bench-ports: the COM ports the benchmark's Windows programs use, as pseudo-terminals in the
// Wine prefix, while a command runs. A quiet port is a line where nothing ever comes; a relay
// passes every byte written into one port on to another, so a Windows program can send bytes
// into a plug-in's port itself and time them on its own clock.
//   bench-ports DOSDEVICES [--quiet comN]... [--relay comFROM comTO]... -- COMMAND...
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_command.h"
#include "pseudo_terminal.h"

namespace {

using tandem2device::PseudoTerminal;

int usage() {
  std::fprintf(stderr, "usage: bench-ports DOSDEVICES [--quiet comN]... [--relay comFROM comTO]... -- COMMAND...\n");
  return 2;
}

// A short poll keeps the relay's own delay far below the 1 ms reads it feeds.
constexpr int kRelayPollMs = 20;

void relay(PseudoTerminal& from, PseudoTerminal& to, const std::atomic<bool>& stop) {
  while (!stop) {
    uint8_t bytes[256];
    const size_t n = from.read(bytes, sizeof bytes, kRelayPollMs);
    if (n > 0) to.write(bytes, n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  const std::string dosdevices = argv[1];
  std::vector<std::unique_ptr<PseudoTerminal>> ports;
  const auto port = [&](const char* name) {
    ports.push_back(std::make_unique<PseudoTerminal>(dosdevices + "/" + name));
    return ports.back().get();
  };
  std::vector<std::pair<PseudoTerminal*, PseudoTerminal*>> relays;
  int i = 2;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0 && i + 1 < argc) {
      port(argv[++i]);
    } else if (std::strcmp(argv[i], "--relay") == 0 && i + 2 < argc) {
      PseudoTerminal* from = port(argv[++i]);
      relays.emplace_back(from, port(argv[++i]));
    } else {
      return usage();
    }
  }
  if (i + 1 >= argc) return usage();

  std::atomic<bool> stop{false};
  std::vector<std::thread> relaying;
  for (auto& r : relays) relaying.emplace_back([&r, &stop] { relay(*r.first, *r.second, stop); });
  const int status = tandem2device::waitForCommand(tandem2device::startCommand(argv + i + 1));
  stop = true;
  for (std::thread& t : relaying) t.join();
  return status;
}
