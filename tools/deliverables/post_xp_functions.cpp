#include "post_xp_functions.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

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
    list.versions_[{lower(dll), function}] = version;
  }
  if (list.versions_.empty()) return std::nullopt;
  return list;
}

std::string PostXpFunctions::newerThanXp(const std::string& dll, const std::string& function) const {
  const auto found = versions_.find({lower(dll), function});
  return found == versions_.end() ? "" : found->second;
}

}  // namespace deliverables
