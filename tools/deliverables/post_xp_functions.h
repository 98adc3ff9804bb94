// The functions of Windows system DLLs that 32-bit Windows XP SP3 lacks, as listed in
// post_xp_functions.txt with the _WIN32_WINNT that brought each: a binary that imports one newer
// than its oldest Windows does not load there (XP x64, 0x0502, has those marked 0x0502).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace deliverables {

class PostXpFunctions {
 public:
  // Reads the list (lines "dll function version [architecture]", the version in hex, # comments;
  // an entry with an architecture, x86 or x64, holds only for binaries of that one); nullopt when
  // it cannot be read or holds no function.
  static std::optional<PostXpFunctions> load(const std::string& path);

  // The _WIN32_WINNT that brought dll's function to binaries of the architecture, as the list
  // writes it, when that is above oldestWindows (0x0501 for XP SP3, 0x0502 for XP x64);
  // otherwise "". DLL names compare in any case, as the loader does.
  std::string newerThan(const std::string& dll, const std::string& function, unsigned long oldestWindows,
                        const std::string& architecture) const;

  // How many of the functions are newer than oldestWindows for the architecture.
  size_t countNewerThan(unsigned long oldestWindows, const std::string& architecture) const;

 private:
  struct Version {
    std::string text;
    unsigned long value;
  };
  // By DLL and function, then by architecture ("" for both).
  std::map<std::pair<std::string, std::string>, std::map<std::string, Version>> versions_;
  const Version* find(const std::string& dll, const std::string& function, const std::string& architecture) const;
};

}  // namespace deliverables
