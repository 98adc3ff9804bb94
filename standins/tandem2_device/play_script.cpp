// Encoding and reading play scripts.
#include "play_script.h"

#include <cstddef>

namespace tandem2device {

std::vector<uint8_t> encodeScript(const std::vector<PlayStep>& steps) {
  std::vector<uint8_t> bytes{kScriptMark, static_cast<uint8_t>(steps.size()), static_cast<uint8_t>(steps.size() >> 8)};
  for (const PlayStep& step : steps) {
    bytes.push_back(static_cast<uint8_t>(step.delayMs));
    bytes.push_back(static_cast<uint8_t>(step.delayMs >> 8));
    bytes.push_back(step.periodByte);
  }
  return bytes;
}

bool ScriptReader::take(uint8_t byte) {
  if (bytes_.empty() && byte != kScriptMark) return false;
  bytes_.push_back(byte);
  if (bytes_.size() < 3) return false;
  const size_t count = bytes_[1] | (bytes_[2] << 8);
  if (bytes_.size() < 3 + 3 * count) return false;
  steps_.clear();
  for (size_t i = 3; i < bytes_.size(); i += 3)
    steps_.push_back({static_cast<uint16_t>(bytes_[i] | (bytes_[i + 1] << 8)), bytes_[i + 2]});
  bytes_.clear();
  return true;
}

}  // namespace tandem2device
