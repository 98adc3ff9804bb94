// A shipped plug-in loaded for an idle run, with the JNI stand-in host and the receiver object its
// nativeRun gets. Made once per process and never freed: the loop outlives every caller.
#pragma once

#include <string>

#include "idle_loops.h"
#include "jni_host.h"
#include "plugin_library.h"

namespace benchidle {

// Long enough on an emulated machine for nativeRun to open its device and reach its wait.
inline constexpr unsigned kSettleMs = 3000;

struct PluginRun {
  PluginRun(const std::string& file, const char* receiverClass, jnihost::PutEventForms forms, const std::string& folder = "")
      : dll(file, folder), receiverClass(receiverClass), receiver(host.newReceiver(forms)) {}

  jnihost::JniHost host;
  wine_tests::PluginLibrary dll;
  const char* receiverClass;
  jobject receiver;
  jstring port = nullptr;
};

// nativeRun (with the port when one is set) on a thread of its own.
LoopStart startNativeRun(PluginRun* run);

// The plug-in's folder on PATH first, as a maker's installer puts its library there.
void putOnPath(const std::string& folder);

}  // namespace benchidle
