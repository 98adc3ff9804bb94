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
    std::string dll, function, version, architecture, extra;
    if (!(fields >> dll >> function >> version)) return std::nullopt;
    if (fields >> architecture && (fields >> extra || (architecture != "x86" && architecture != "x64")))
      return std::nullopt;
    size_t digits = 0;
    unsigned long value = 0;
    try {
      value = std::stoul(version, &digits, 16);
    } catch (const std::exception&) {
    }
    if (digits == 0 || digits != version.size()) return std::nullopt;
    list.versions_[{lower(dll), function}][architecture] = {version, value};
  }
  if (list.versions_.empty()) return std::nullopt;
  return list;
}

const PostXpFunctions::Version* PostXpFunctions::find(const std::string& dll, const std::string& function,
                                                      const std::string& architecture) const {
  const auto entry = versions_.find({lower(dll), function});
  if (entry == versions_.end()) return nullptr;
  for (const std::string& key : {architecture, std::string()}) {
    const auto version = entry->second.find(key);
    if (version != entry->second.end()) return &version->second;
  }
  return nullptr;
}

std::string PostXpFunctions::newerThan(const std::string& dll, const std::string& function,
                                       unsigned long oldestWindows, const std::string& architecture) const {
  const Version* version = find(dll, function, architecture);
  return version == nullptr || version->value <= oldestWindows ? "" : version->text;
}

size_t PostXpFunctions::countNewerThan(unsigned long oldestWindows, const std::string& architecture) const {
  return std::count_if(versions_.begin(), versions_.end(), [&](const auto& entry) {
    const Version* version = find(entry.first.first, entry.first.second, architecture);
    return version != nullptr && version->value > oldestWindows;
  });
}

}  // namespace deliverables
