// Cuts the executable's path back to its directory without asking the platform.
#include "module_directory.h"

std::optional<std::wstring> moduleDirectory(const std::wstring& modulePath) {
  const std::wstring::size_type lastSeparator = modulePath.find_last_of(L"\\/");
  if (lastSeparator == std::wstring::npos || lastSeparator == 0 ||
      lastSeparator + 1 == modulePath.size()) {
    return std::nullopt;
  }
  // "C:" or "\\?\C:" alone would mean the drive's current directory, not its root.
  if (modulePath[lastSeparator - 1] == L':') return modulePath.substr(0, lastSeparator + 1);
  return modulePath.substr(0, lastSeparator);
}
