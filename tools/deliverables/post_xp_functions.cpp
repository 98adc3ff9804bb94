#include "post_xp_functions.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace deliverables {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

std::optional<PostXpFunctions> PostXpFunctions::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  PostXpFunctions list;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string dll, function, version;
    if (!(fields >> dll >> function >> version)) return std::nullopt;
    size_t digits = 0;
    unsigned long value = 0;
    try {
      value = std::stoul(version, &digits, 16);
    } catch (const std::exception&) {
    }
    if (digits == 0 || digits != version.size()) return std::nullopt;
    list.versions_[{lower(dll), function}] = {version, value};
  }
  if (list.versions_.empty()) return std::nullopt;
  return list;
}

std::string PostXpFunctions::newerThan(const std::string& dll, const std::string& function,
                                       unsigned long oldestWindows) const {
  const auto found = versions_.find({lower(dll), function});
  return found == versions_.end() || found->second.value <= oldestWindows ? "" : found->second.text;
}

size_t PostXpFunctions::countNewerThan(unsigned long oldestWindows) const {
  return std::count_if(versions_.begin(), versions_.end(),
                       [&](const auto& entry) { return entry.second.value > oldestWindows; });
}

}  // namespace deliverables
