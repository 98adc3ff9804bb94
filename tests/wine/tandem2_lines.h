// The stand-in Tandem2 receivers that tandem2-device puts behind COM ports of the prefix for these
// tests, and a record of the ports and registry keys that the shipped tandem2.dll opens.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "import_patch.h"

namespace wine_tests {

inline constexpr char kAnsweringPort[] = "COM41";  // answers the identification request
inline constexpr char kOtherDevicePort[] = "COM42";  // replies, but without the answer byte
inline constexpr char kSilentPort[] = "COM43";
inline constexpr char kPlayerPort[] = "COM44";  // plays the script a test wrote to it

// Records the DLL's CreateFileA paths and RegOpenKeyExA calls, passing each call on, and can fail
// its reads as Windows does when a receiver is unplugged. (Under Wine a pseudo-terminal whose far
// side has gone reads as a line without data, never as a failure.) One at a time.
class Tandem2Calls {
 public:
  explicit Tandem2Calls(HMODULE dll);
  ~Tandem2Calls();
  Tandem2Calls(const Tandem2Calls&) = delete;
  Tandem2Calls& operator=(const Tandem2Calls&) = delete;

  std::vector<std::string> opened() const;
  int registryOpens() const;
  // Forgets what was recorded so far.
  void reset();
  // From now on every read of the DLL fails.
  void unplug();

 private:
  serialline::ImportPatch patch_;
};

}  // namespace wine_tests
