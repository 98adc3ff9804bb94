// The table of receive loops and what starting one shares.
#include "idle_loops.h"

#include <windows.h>

#include <cstdlib>

namespace benchidle {

const std::vector<IdleLoop>& idleLoops() {
  static const std::vector<IdleLoop> loops = [] {
    std::vector<IdleLoop> all = {
        {"edgeline", Waiting::Events, "line events, 15 ms time-out", &startEdgeline, nullptr},
        {"vanta", Waiting::Events, "line events, 30 ms time-out", &startVanta, nullptr},
        {"tandem2", Waiting::Polling, "1 ms read time-outs", &startTandem2, nullptr},
        {"vistar", Waiting::Polling, "polls every 20 ms", &startVistar, nullptr},
    };
    const std::vector<IdleLoop>& more = loopsOfThisArchitectureOnly();
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }();
  return loops;
}

const IdleLoop* findIdleLoop(const std::string& name) {
  for (const IdleLoop& loop : idleLoops())
    if (name == loop.name) return &loop;
  return nullptr;
}

std::string standinsFolder() {
  const char* folder = std::getenv("KAVREL_BENCH_STANDINS");
  std::string path = std::string("Z:") + (folder ? folder : "");
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

namespace {

struct Runner {
  int (*run)(void*);
  void* context;
  volatile LONG returned = 0;
  volatile LONG result = 0;
};

DWORD WINAPI runLoop(void* parameter) {
  auto* runner = static_cast<Runner*>(parameter);
  InterlockedExchange(&runner->result, runner->run(runner->context));
  InterlockedExchange(&runner->returned, 1);
  return 0;
}

}  // namespace

LoopStart runOnOwnThread(int (*run)(void* context), void* context, unsigned settleMs) {
  // Never freed: the loop runs until the process ends.
  auto* runner = new Runner{run, context};
  const HANDLE thread = CreateThread(nullptr, 0, &runLoop, runner, 0, nullptr);
  if (thread == nullptr) return {false, "no thread for the loop"};
  CloseHandle(thread);
  Sleep(settleMs);
  if (runner->returned) return {false, "nativeRun returned " + std::to_string(runner->result) + " before the measurement"};
  return {true, ""};
}

std::string boxShown() {
  const HWND box = FindWindowA("#32770", nullptr);
  if (box == nullptr) return "";
  char caption[256] = {}, text[512] = {};
  GetWindowTextA(box, caption, sizeof caption);
  GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
  return std::string("box \"") + caption + "\": " + text;
}

}  // namespace benchidle
