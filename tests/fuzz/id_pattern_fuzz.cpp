// The device-ID matcher against a plain matcher of '*' patterns, by dynamic programming over
// both strings: they must agree on every ID and pattern.
#include <cstdlib>
#include <string>
#include <vector>

#include "id_pattern.h"

namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool reference(const std::string& id, const std::string& pattern) {
  // matches[j]: the first i characters of id match the first j of pattern.
  std::vector<bool> matches(pattern.size() + 1, false);
  matches[0] = true;
  for (size_t j = 1; j <= pattern.size() && pattern[j - 1] == '*'; ++j) matches[j] = true;
  for (size_t i = 1; i <= id.size(); ++i) {
    std::vector<bool> next(pattern.size() + 1, false);
    for (size_t j = 1; j <= pattern.size(); ++j) {
      if (pattern[j - 1] == '*')
        next[j] = next[j - 1] || matches[j];
      else
        next[j] = matches[j - 1] && folded(pattern[j - 1]) == folded(id[i - 1]);
    }
    matches = std::move(next);
  }
  return matches[pattern.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The ID, a zero byte, the pattern; neither may hold a zero of its own.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  if (split == std::string::npos) return 0;
  const std::string id = input.substr(0, split);
  const std::string pattern = input.substr(split + 1);
  if (pattern.find('\0') != std::string::npos) return 0;
  if (kavrel::MatchIdPattern(id.c_str(), pattern.c_str()) != reference(id, pattern)) std::abort();
  return 0;
}
