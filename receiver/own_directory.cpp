// Reads a module's full path into a buffer that grows until the whole path fits.
#include "own_directory.h"

#include <windows.h>

#include "module_directory.h"

namespace {

// The longest path the platform can hand over, in characters with the terminator.
constexpr DWORD longestPath = 32768;

// Its address lies inside whichever module this file is linked into.
const char insideThisModule = 0;

// Of the program when module is null.
std::optional<std::wstring> modulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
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

std::optional<std::wstring> directoryOf(HMODULE module) {
  const std::optional<std::wstring> path = modulePath(module);
  if (!path) return std::nullopt;
  return moduleDirectory(*path);
}

}  // namespace

std::optional<std::wstring> ownDirectory() { return directoryOf(nullptr); }

std::optional<std::wstring> linkedModuleDirectory() {
  // The count is left alone: the module cannot be unloaded while its own code runs.
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&insideThisModule), &module) ||
      !module)
    return std::nullopt;
  return directoryOf(module);
}
