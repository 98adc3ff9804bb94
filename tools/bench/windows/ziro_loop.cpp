// ziro's side in the application: nativeRun's hidden window and message loop, with no utility
// posting keys to it.
#include <windows.h>

#include "plugin_run.h"

namespace benchidle {

LoopStart startZiro(const std::string&) {
  const LoopStart started = startNativeRun(new PluginRun("ziro.dll", "MSI", jnihost::PutEventForms::Code));
  if (started.running && FindWindowA("KavrelZiroHookWindow", "KavrelZiroHookWindow") == nullptr)
    return {false, "nativeRun runs but its window is missing"};
  return started;
}

}  // namespace benchidle
