// The loops of the receivers built for x86 alone.
#include "idle_loops.h"

namespace benchidle {

const std::vector<IdleLoop>& loopsOfThisArchitectureOnly() {
  static const std::vector<IdleLoop> loops = {
      {"skyvane", Waiting::Events, "blocking port read", &startSkyvane, nullptr},
      {"ziro", Waiting::Events, "window messages", &startZiro, nullptr},
      {"pcikeys", Waiting::Polling, "polls every 20 ms", &startPcikeys, nullptr},
      {"beholder", Waiting::Polling, "polls every 30 ms", &startBeholder, nullptr},
      {"usbkeys", Waiting::Polling, "polls every 20 ms", &startUsbkeys, nullptr},
      {"vidchip", Waiting::Polling, "polls every 10 ms", &startVidchip, nullptr},
      {"norvik", Waiting::Polling, "DWUSBAPI.dll's own waits", nullptr,
       "waits only inside DWUSBAPI.dll, which no stand-in can stand for"},
  };
  return loops;
}

}  // namespace benchidle
