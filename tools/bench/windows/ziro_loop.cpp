// ziro's side in the application: nativeRun's hidden window and message loop, with no utility
// posting keys to it.
#include <windows.h>

#include "plugin_run.h"

namespace benchidle {

LoopStart startZiro(const std::string&) {
  // The key the Remote Wonder utility's installer makes; without it nativeRun shows its box.
  HKEY plugins = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Ziro Technologies\\Multimedia\\Remote Control\\Plug-Ins", 0, nullptr,
                      0, KEY_ALL_ACCESS, nullptr, &plugins, nullptr) != ERROR_SUCCESS)
    return {false, "cannot make the utility's Plug-Ins key"};
  RegCloseKey(plugins);
  const LoopStart started = startNativeRun(new PluginRun("ziro.dll", "MSI", jnihost::PutEventForms::Code));
  if (started.running && FindWindowA("KavrelZiroHookWindow", "KavrelZiroHookWindow") == nullptr) {
    const std::string box = boxShown();
    return {false, "nativeRun runs but its window is missing" + (box.empty() ? "" : "; it shows " + box)};
  }
  return started;
}

}  // namespace benchidle
