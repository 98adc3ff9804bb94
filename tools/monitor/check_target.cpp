// Which receiver the line check looks for.
#include "check_target.h"

namespace monitor {

CheckTarget edgeLineTarget(const std::string& plugin, uint32_t eventMask) {
  const LineSet lines = linesOfEventMask(eventMask);
  return CheckTarget{plugin, lines ? lines : kAllLines, false};
}

CheckTarget vantaTarget(const std::string& plugin) { return CheckTarget{plugin, kDsr, true}; }

std::string describeTarget(const CheckTarget& target) {
  if (target.loopBack) return say(Msg::TargetVanta, {target.plugin});
  const std::string lines = lineList(target.watched, Msg::ListOr);
  if (target.plugin.empty()) return say(Msg::TargetAnyReceiver, {lines});
  return say(Msg::TargetPluginReceiver, {target.plugin, lines});
}

}  // namespace monitor
