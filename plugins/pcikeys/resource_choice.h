// Which logical configuration of a card tells where its registers are, and which memory ranges
// count.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kavrel {

inline constexpr uint32_t kDeviceHasProblem = 0x400;   // DN_HAS_PROBLEM
inline constexpr uint32_t kProblemHardwareDisabled = 29;  // CM_PROB_HARDWARE_DISABLED

enum class Configuration { Allocated, Forced, Boot };

struct ConfigurationOrder {
  Configuration tried[3];
  size_t count;
};

// The configurations to ask for, in order; the first one obtained is read. A device with a
// problem has no trustworthy allocation, and one disabled in hardware has no resources at all,
// whatever it booted with.
ConfigurationOrder configurationsToTry(uint32_t status, uint32_t problem);

// A memory range given by its first and last address is empty when end is base - 1.
inline bool isNonEmptyRange(uint64_t base, uint64_t end) { return end - base + 1 != 0; }

}  // namespace kavrel
