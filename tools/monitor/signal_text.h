// Pulse trains as people read them: a line per event with durations in units and microseconds,
// or mode2 text ("pulse N" / "space N", microseconds) as LIRC's tools write and read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace monitor {

inline constexpr double kMicrosecondsPerUnit = 85.3;

// One line for a delivered pulse train: time since start, repeat flag, the verdict (when given)
// followed by " | ", then each element in units and µs marked + for a pulse and - for a space.
std::string describeTrain(double secondsSinceStart, bool repeat, const std::vector<int32_t>& train,
                          const std::string& verdict = {});

// The protocol and fields of each frame of a train ("NEC address 0x04 command 0x08"), or why it is
// not recognised.
std::string trainVerdict(const std::vector<int32_t>& train);
std::string describeCode(double secondsSinceStart, bool repeat, int32_t code);

// The train in mode2 text, each element converted back to microseconds, ending with a newline.
std::string trainAsMode2(const std::vector<int32_t>& train);

// The space line that goes before a train in mode2 text: the quiet between the previous train's
// end and this one's start, given the microseconds between their deliveries (each delivery comes
// a fixed quiet time after its train ends, so that time cancels out).
std::string spaceBeforeTrain(int64_t microsecondsSincePreviousDelivery, const std::vector<int32_t>& train);

// Parses mode2 text into alternating durations in microseconds, the first a pulse. Leading
// spaces are dropped; two lines of the same kind in a row are merged; comments (#) and blank
// lines are skipped. nullopt, with the line number in error, for anything else.
std::optional<std::vector<int64_t>> parseMode2(const std::string& text, std::string& error);

}  // namespace monitor
