// The serial loops on a quiet COM port of the prefix: a pseudo-terminal where nothing comes.
// Waits are Wine's real ones (the simulated serial line's virtual clock would never wait).
#include "plugin_run.h"

namespace benchidle {
namespace {

LoopStart onPort(const char* file, const char* receiverClass, const std::string& port) {
  auto* run = new PluginRun(file, receiverClass, jnihost::PutEventForms::Array);
  run->port = run->host.newString(port);
  return startNativeRun(run);
}

}  // namespace

LoopStart startEdgeline(const std::string& port) { return onPort("edgeline.dll", "EdgeLine", port); }
LoopStart startVanta(const std::string& port) { return onPort("vanta.dll", "Vanta", port); }
LoopStart startTandem2(const std::string& port) { return onPort("tandem2.dll", "Tandem2", port); }

}  // namespace benchidle
