// Which line an edgeline build watches, asked of the plug-in itself.
#include "edgeline_line_probe.h"

#include "virtual_serial_line.h"

namespace monitor {
namespace {

using serialline::VirtualSerialLine;

struct Probe {
  jnihost::JniHost* host;
  jobject receiver;
  PortRunNative run;
  CloseNative close;
  jstring port;
};

DWORD WINAPI runPlugin(void* context) {
  auto* probe = static_cast<Probe*>(context);
  probe->run(probe->host->env(), probe->receiver, probe->port);
  return 0;
}

// The close comes from a thread of its own, as the application's would.
DWORD WINAPI closePlugin(void* context) {
  auto* probe = static_cast<Probe*>(context);
  probe->close(probe->host->env(), probe->receiver);
  return 0;
}

void runOnThread(LPTHREAD_START_ROUTINE routine, Probe& probe) {
  HANDLE thread = CreateThread(nullptr, 0, routine, &probe, 0, nullptr);
  if (thread == nullptr) return;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

}  // namespace

uint32_t watchedEventMask(HMODULE plugin, jnihost::JniHost& host, jobject receiver, PortRunNative run,
                          CloseNative close) {
  if (run == nullptr || close == nullptr) return 0;
  const DWORD priority = GetPriorityClass(GetCurrentProcess());
  uint32_t mask = 0;
  {
    VirtualSerialLine line(plugin);
    line.addPort("COM1");
    line.addPort("\\\\.\\COM1");
    Probe probe{&host, receiver, run, close, host.newString("COM1")};
    line.at(line.now() + VirtualSerialLine::ms(20), [&probe] { runOnThread(&closePlugin, probe); });
    runOnThread(&runPlugin, probe);
    mask = line.record().eventMask;
  }
  if (priority != 0) SetPriorityClass(GetCurrentProcess(), priority);
  return mask;
}

}  // namespace monitor
