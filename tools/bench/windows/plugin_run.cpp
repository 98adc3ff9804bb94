// Running a loaded plug-in's nativeRun for an idle run.
#include "plugin_run.h"

#include <windows.h>

namespace benchidle {
namespace {

int runWithPort(void* context) {
  auto* run = static_cast<PluginRun*>(context);
  const auto native = run->dll.native<wine_tests::PortRun>(run->receiverClass, "nativeRun", 12);
  return native(run->host.env(), run->receiver, run->port);
}

int runWithoutPort(void* context) {
  auto* run = static_cast<PluginRun*>(context);
  const auto native = run->dll.native<wine_tests::IntGetter>(run->receiverClass, "nativeRun", 8);
  return native(run->host.env(), run->receiver);
}

}  // namespace

LoopStart startNativeRun(PluginRun* run) {
  return runOnOwnThread(run->port ? &runWithPort : &runWithoutPort, run, kSettleMs);
}

void putOnPath(const std::string& folder) {
  char path[32768];
  const DWORD length = GetEnvironmentVariableA("PATH", path, sizeof path);
  SetEnvironmentVariableA("PATH", (folder + ";" + (length < sizeof path ? std::string(path, length) : "")).c_str());
}

}  // namespace benchidle
