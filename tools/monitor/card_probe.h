// What the monitor tells of each capture device cardpult lists. cardpult keeps its family number
// process-wide and never resets it, so each device is probed in a fresh child process of the
// monitor, which reports one line back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace monitor {

// The hidden option that makes the monitor a probe: select device N, report, end.
inline constexpr char kProbeCardOption[] = "--probe-card";

struct CardProbe {
  int32_t selectResult;  // what SelectDevice returned
  int32_t family;        // the object's family number after it
};

// The probe's line on standard output, and reading it back from everything the child printed
// (cardpult prints diagnostic lines of its own there).
std::string probeReport(const CardProbe& probe);
std::optional<CardProbe> parseProbeReport(const std::string& output);

// One line of the list: the device's number and name and what its probe found; a family counts
// only after a selection that succeeded. nullopt: the probe gave no report.
std::string describeCard(uint32_t index, const std::string& name, const std::optional<CardProbe>& probe);

}  // namespace monitor
