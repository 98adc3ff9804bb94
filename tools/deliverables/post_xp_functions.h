// The functions of Windows system DLLs that 32-bit Windows XP SP3 lacks, as listed in
// post_xp_functions.txt: a binary that imports one of them does not load there.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace deliverables {

class PostXpFunctions {
 public:
  // Reads the list (lines "dll function version", # comments); nullopt when it cannot be read
  // or holds no function.
  static std::optional<PostXpFunctions> load(const std::string& path);

  // The _WIN32_WINNT that brought dll's function, or "" when Windows XP SP3 has it. DLL names
  // compare in any case, as the loader does.
  std::string newerThanXp(const std::string& dll, const std::string& function) const;

  size_t size() const { return versions_.size(); }

 private:
  std::map<std::pair<std::string, std::string>, std::string> versions_;
};

}  // namespace deliverables
