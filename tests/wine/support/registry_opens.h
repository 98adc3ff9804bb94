// Records the registry keys a shipped plug-in opens or creates, with the rights it asks for, by
// standing in for those calls in its import table; each call is passed on to Windows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "import_patch.h"

namespace wine_tests {

class RegistryOpens {
 public:
  struct Open {
    std::string function;  // e.g. "RegOpenKeyExA"
    HKEY root;
    std::string subKey;  // as given, ASCII
    REGSAM access;
    LONG result;
  };

  // The registry calls whose rights are recorded; any other call that yields a key is not.
  static const std::vector<std::string>& recordedCalls();

  // Takes over dll's recorded calls until destroyed. One at a time.
  explicit RegistryOpens(HMODULE dll);
  ~RegistryOpens();
  RegistryOpens(const RegistryOpens&) = delete;
  RegistryOpens& operator=(const RegistryOpens&) = delete;

  std::vector<Open> opens() const;

 private:
  serialline::ImportPatch patch_;
};

// Rights that only read: the parts of KEY_READ, GENERIC_READ and the registry-view flags.
bool readOnlyRights(REGSAM access);

}  // namespace wine_tests
