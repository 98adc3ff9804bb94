// Choosing a card's configuration.
#include "resource_choice.h"

namespace kavrel {

// Without a problem the order is Allocated, Forced, Boot. Status 0x400 with problem 29 gives
// Forced alone; with another problem, Forced then Boot.
ConfigurationOrder configurationsToTry(uint32_t status, uint32_t problem) {
  ConfigurationOrder order{{}, 0};
  const bool hasProblem = (status & kDeviceHasProblem) != 0;
  if (!hasProblem) order.tried[order.count++] = Configuration::Allocated;
  order.tried[order.count++] = Configuration::Forced;
  if (!(hasProblem && problem == kProblemHardwareDisabled)) order.tried[order.count++] = Configuration::Boot;
  return order;
}

}  // namespace kavrel
