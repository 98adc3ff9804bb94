// Reads the executable's full path into a buffer that grows until the whole path fits.
#include "own_directory.h"

#include <windows.h>

#include "module_directory.h"

namespace {

// The longest path the platform can hand over, in characters with the terminator.
constexpr DWORD longestPath = 32768;

std::optional<std::wstring> ownExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    // A path that filled the buffer may have been cut off, terminator and all.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= longestPath) return std::nullopt;
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::optional<std::wstring> ownDirectory() {
  const std::optional<std::wstring> path = ownExecutablePath();
  if (!path) return std::nullopt;
  return moduleDirectory(*path);
}
