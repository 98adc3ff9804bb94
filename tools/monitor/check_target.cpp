// Which receiver the line check looks for.
#include "check_target.h"

namespace monitor {

CheckTarget edgeLineTarget(const std::string& plugin, uint32_t eventMask) {
  const LineSet lines = linesOfEventMask(eventMask);
  return CheckTarget{plugin, lines ? lines : kAllLines, false};
}

CheckTarget vantaTarget(const std::string& plugin) { return CheckTarget{plugin, kDsr, true}; }

std::string describeTarget(const CheckTarget& target) {
  if (target.loopBack)
    return "a Vanta receiver for " + target.plugin + " (signal on DSR, DTR looped back to CTS and RTS to DCD)";
  const std::string where = "on " + lineList(target.watched, "or");
  if (target.plugin.empty()) return "a receiver " + where;
  return "the receiver " + target.plugin + " reads, " + where;
}

}  // namespace monitor
