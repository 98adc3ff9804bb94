// A shipped edge-timing plug-in (edgeline or vanta) loaded from dist/, hosted by the JNI stand-in
// on a virtual serial line, with helpers to script bursts and closes on the virtual clock.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "jni_host.h"
#include "plugin_expectations.h"
#include "plugin_library.h"
#include "resource_snapshot.h"
#include "second_run.h"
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

  // Without putEvent in the array form nothing runs: no port is opened, the priority stays.
  void expectNothingRunsWithoutArrayPutEvent() {
    expectNoRunWithoutArrayPutEvent(host, runNative, "COM5");
    EXPECT_TRUE(line.record().opened.empty());
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
  }

  // A close from another thread while a burst is being gathered: the run ends with the wait the
  // close came in, the burst is dropped, and the wait left pending is cancelled before the port
  // closes.
  void expectCloseDuringABurstDropsIt() {
    int eventWaitsAtClose = -1;
    int64_t closedAt = 0;
    burst(t0, {0, 1, 2});
    line.at(t0 + ms(5), [&] {
      closeFromAnotherThread();
      eventWaitsAtClose = line.record().eventWaits;
      closedAt = line.now();
    });
    run();
    const serialline::VirtualSerialLine::Record r = line.record();
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(r.eventWaits, eventWaitsAtClose) << "no wait after the one the close came in";
    EXPECT_LE(line.now(), closedAt + quiet);
    EXPECT_TRUE(r.portClosed);
    EXPECT_GE(r.cancels, 1) << "the wait left pending was cancelled";
    EXPECT_FALSE(r.closedWithWaitPending);
  }

  // A second nativeRun of the same DLL while one runs returns 0 at once and touches no port.
  void expectSecondRunReturnsAtOnce() {
    SecondRun second;
    line.at(t0, [&] {
      second = runOnAnotherThread(
          [&] { return runNative(host.env(), host.newReceiver(jnihost::PutEventForms::Array), host.newString("COM5")); });
    });
    closeAt(burst(t0 + ms(10)) + ms(20));
    run();
    EXPECT_TRUE(second.returned);
    EXPECT_EQ(second.result, 0);
    EXPECT_EQ(line.record().opened.size(), 1u) << "the second run touched no port";
    EXPECT_EQ(host.calls().size(), 1u) << "the first run went on";
  }

  // A receiver left running for days: every burst's array, wait and event given back.
  void expectSoakGivesEverythingBack() {
    SoakCounter soak(host, kSoakEvents);
    int64_t t = t0;
    for (int i = 0; i < kSoakEvents; ++i) t = burst(t, {0, 1, 2}) + ms(200);
    closeAt(t);
    run();
    EXPECT_EQ(soak.calls(), kSoakEvents);
    soak.expectNothingKept();
  }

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
