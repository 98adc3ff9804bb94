// Stand-in Tandem2 receivers for the Wine tests: puts a pseudo-terminal behind each named COM port
// of the prefix, plays a receiver on each, runs the test command, then removes the ports.
//   tandem2-device DOSDEVICES com41=answers com42=other com43=silent com44=player -- COMMAND...
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_command.h"
#include "device_roles.h"
#include "pseudo_terminal.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: tandem2-device DOSDEVICES comN=answers|other|silent|player... -- COMMAND...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  const std::string dosdevices = argv[1];
  std::vector<std::unique_ptr<tandem2device::PseudoTerminal>> lines;
  std::vector<tandem2device::Role> roles;
  int i = 2;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string port = argv[i];
    const size_t equals = port.find('=');
    tandem2device::Role role;
    if (equals == std::string::npos || !tandem2device::parseRole(port.substr(equals + 1), role)) return usage();
    lines.push_back(std::make_unique<tandem2device::PseudoTerminal>(dosdevices + "/" + port.substr(0, equals)));
    roles.push_back(role);
  }
  if (i + 1 >= argc) return usage();

  std::atomic<bool> stop{false};
  std::vector<std::thread> devices;
  for (size_t d = 0; d < lines.size(); ++d)
    devices.emplace_back([&, d] { tandem2device::serve(*lines[d], roles[d], stop); });
  const int status = tandem2device::waitForCommand(tandem2device::startCommand(argv + i + 1));
  stop = true;
  for (std::thread& device : devices) device.join();
  return status;
}
