// The module handle, recorded by the entry point.
#include "module_handle.h"

namespace {
HMODULE module = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) module = instance;
  return TRUE;
}

namespace ziro {

HMODULE ownModule() { return module; }

std::string ownPath() {
  // A path cut short would make the utility load nothing, or another file.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(module, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    // XP fills the whole buffer without a terminator when it is too short.
    if (length < path.size() - 1) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace ziro
