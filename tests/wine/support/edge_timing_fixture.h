// A shipped edge-timing plug-in (edgeline or vanta) loaded from dist/, hosted by the JNI stand-in
// on a virtual serial line, with helpers to script bursts and closes on the virtual clock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "jni_host.h"
#include "plugin_library.h"
#include "virtual_serial_line.h"

namespace wine_tests {

using Train = std::vector<int32_t>;

class EdgeTimingFixture {
 public:
  struct Plugin {
    std::string file;           // e.g. "vanta.dll"
    std::string receiverClass;  // e.g. "Vanta"
    std::string path;           // the path the plug-in opens for COM5
    int64_t quiet;              // virtual ticks of quiet that end a burst
  };

  explicit EdgeTimingFixture(const Plugin& plugin)
      : quiet(plugin.quiet), dll(plugin.file), line(dll.module()),
        runNative(dll.native<PortRun>(plugin.receiverClass, "nativeRun", 12)),
        close(dll.native<VoidNative>(plugin.receiverClass, "nativeCloseDevice", 8)) {
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    line.addPort(plugin.path, serialline::VirtualSerialLine::kLoopBack);
    host.setClock([this] { return line.now(); });
    host.setPutEventAnswer([this](const jnihost::PutEventCall&) {
      if (answers.empty()) return 0;
      const int32_t answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
  }
  ~EdgeTimingFixture() { SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); }

  static constexpr int64_t ms(double n) { return serialline::VirtualSerialLine::ms(n); }

  // A burst of edges at start + offsets (ms); returns when it ends, one quiet spell after its last edge.
  int64_t burst(int64_t start, std::vector<double> offsets = {0, 1}) {
    for (double offset : offsets) line.edgeAt(start + ms(offset));
    return start + ms(offsets.back()) + quiet;
  }

  // As the application does: from a thread of its own.
  void closeFromAnotherThread() {
    std::thread([this] { close(host.env(), receiver); }).join();
  }
  void closeAt(int64_t t) {
    line.at(t, [this] { closeFromAnotherThread(); });
  }

  jint run(const char* port = "COM5") { return runNative(host.env(), receiver, port ? host.newString(port) : nullptr); }

  std::vector<Train> trains() const {
    std::vector<Train> result;
    for (const jnihost::PutEventCall& call : host.calls()) result.push_back(call.train);
    return result;
  }

  const int64_t quiet;
  PluginLibrary dll;
  serialline::VirtualSerialLine line;
  jnihost::JniHost host;
  jobject receiver = host.newReceiver(jnihost::PutEventForms::Array);
  PortRun runNative;
  VoidNative close;
  std::vector<int32_t> answers;  // putEvent's results in turn; 0 once they run out
  const int64_t t0 = line.now() + ms(100);
};

}  // namespace wine_tests
