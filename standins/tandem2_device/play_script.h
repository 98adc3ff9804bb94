// What a test asks the stand-in Tandem2 receiver to send: the test writes the script to the port
// itself, closes it and starts nativeRun, and the receiver begins sending a fixed time after it
// has read the script. Pure, so both sides of the line build it.
#pragma once

#include <cstdint>
#include <vector>

namespace tandem2device {

struct PlayStep {
  uint16_t delayMs;  // after the previous step
  uint8_t periodByte;
};

inline constexpr uint8_t kScriptMark = 'P';
// Time for the test to close the port and for nativeRun to open it, set the line up and read.
inline constexpr int kPlayDelayMs = 300;

// 'P', the step count (two bytes, low first), then per step its delay (two bytes) and its byte.
std::vector<uint8_t> encodeScript(const std::vector<PlayStep>& steps);

// Gathers a script byte by byte from the line; bytes before a script mark are ignored.
class ScriptReader {
 public:
  // True when byte completes a script, which steps() then holds until the next one starts.
  bool take(uint8_t byte);
  const std::vector<PlayStep>& steps() const { return steps_; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<PlayStep> steps_;
};

}  // namespace tandem2device
