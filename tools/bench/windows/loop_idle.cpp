// loop-idle: the processor share of each receive loop idling on its stand-in, from each process's
// own counters. Every loop runs in a process of its own, so no loop's cost lands in another's
// figure; all start first and are measured over the same stretch of real time. A process that
// runs no loop at all is measured beside them: what Wine costs a process doing nothing.
//   loop-idle SECONDS [LOOP[=COMn]]...           prints one line per loop:
//   idle|LOOP|events or polling|how it waits|percent of one core, or -|counter used, or why not
//   loop-idle --one LOOP SECONDS PORT RESULT_FILE (run by the first form)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cpu_counters.h"
#include "cpu_share.h"
#include "idle_loops.h"

namespace {

using benchidle::IdleLoop;

const char kReady[] = "kavrel-bench-idle-ready";
const char kMeasure[] = "kavrel-bench-idle-measure";
const char kAlone[] = "none";
// Emulated machines start a Wine process in seconds; a dozen at once take a while.
constexpr DWORD kStartLimitMs = 300'000;

void writeResult(const std::string& file, const std::string& text) { std::ofstream(file) << text; }

int measureOne(const std::string& name, DWORD seconds, const std::string& port, const std::string& resultFile) {
  const HANDLE ready = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, kReady);
  const HANDLE measure = OpenEventA(SYNCHRONIZE, FALSE, kMeasure);
  if (!ready || !measure) {
    writeResult(resultFile, "-|run by loop-idle only");
    return 2;
  }
  benchidle::LoopStart started{true, ""};
  if (name != kAlone) {
    const IdleLoop* loop = benchidle::findIdleLoop(name);
    started = loop && loop->start ? loop->start(port) : benchidle::LoopStart{false, "no such loop"};
  }
  ReleaseSemaphore(ready, 1, nullptr);
  if (!started.running) {
    writeResult(resultFile, "-|" + started.whyNot);
    TerminateProcess(GetCurrentProcess(), 0);
  }
  if (WaitForSingleObject(measure, kStartLimitMs) != WAIT_OBJECT_0) {
    writeResult(resultFile, "-|the other loops took too long to start");
    TerminateProcess(GetCurrentProcess(), 0);
  }
  std::string source;
  const benchidle::CpuSample before = benchidle::sampleCpu(&source);
  Sleep(seconds * 1000);
  const benchidle::CpuSample after = benchidle::sampleCpu();
  char text[128];
  std::snprintf(text, sizeof text, "%.2f|%s, %.1f s",
                benchfigures::cpuSharePercent(after.process - before.process, after.measuring - before.measuring,
                                              after.wall - before.wall),
                source.c_str(), static_cast<double>(after.wall - before.wall) / 1e7);
  writeResult(resultFile, text);
  // The loops never end by themselves; the process goes with them, as the application's would.
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}

std::string ownPath() {
  char path[MAX_PATH];
  return std::string(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
}

struct Child {
  std::string name;
  const IdleLoop* loop;  // null for the process alone
  std::string resultFile;
  HANDLE process = nullptr;
};

int measureAll(DWORD seconds, const std::vector<std::string>& requests) {
  const HANDLE ready = CreateSemaphoreA(nullptr, 0, 1000, kReady);
  const HANDLE measure = CreateEventA(nullptr, TRUE, FALSE, kMeasure);
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);

  std::vector<Child> children;
  children.push_back({kAlone, nullptr, ""});
  for (const std::string& request : requests) {
    const std::string name = request.substr(0, request.find('='));
    children.push_back({name, benchidle::findIdleLoop(name), ""});
  }
  int started = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    Child& child = children[i];
    const std::string port = i == 0 || requests[i - 1].find('=') == std::string::npos
                                 ? "-" : requests[i - 1].substr(requests[i - 1].find('=') + 1);
    if (i > 0 && (child.loop == nullptr || child.loop->start == nullptr)) continue;
    child.resultFile = std::string(temp) + "kavrel-idle-" + child.name + ".txt";
    DeleteFileA(child.resultFile.c_str());
    std::string commandLine = "\"" + ownPath() + "\" --one " + child.name + " " + std::to_string(seconds) + " " + port +
                              " \"" + child.resultFile + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      CloseHandle(process.hThread);
      child.process = process.hProcess;
      ++started;
    }
  }
  for (int i = 0; i < started; ++i)
    if (WaitForSingleObject(ready, kStartLimitMs) != WAIT_OBJECT_0) break;
  SetEvent(measure);
  std::fprintf(stderr, "loop-idle: %d processes measured from now for %lu s\n", started, static_cast<unsigned long>(seconds));
  std::fflush(stderr);
  for (Child& child : children) {
    if (!child.process) continue;
    if (WaitForSingleObject(child.process, seconds * 1000 + 120'000) != WAIT_OBJECT_0) TerminateProcess(child.process, 1);
    CloseHandle(child.process);
  }

  for (const Child& child : children) {
    std::string result;
    if (child.loop && child.loop->start == nullptr) {
      result = std::string("-|") + child.loop->cannotIdle;
    } else if (child.loop == nullptr && child.name != kAlone) {
      result = "-|no such loop";
    } else {
      std::ifstream in(child.resultFile);
      if (!std::getline(in, result)) result = "-|its process ended without a figure";
      DeleteFileA(child.resultFile.c_str());
    }
    const char* waiting = !child.loop ? "-" : child.loop->waiting == benchidle::Waiting::Events ? "events" : "polling";
    const char* how = child.loop ? child.loop->how : "no loop";
    std::printf("idle|%s|%s|%s|%s\n", child.name.c_str(), waiting, how, result.c_str());
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--one")
    return measureOne(argv[2], static_cast<DWORD>(std::atoi(argv[3])), argv[4], argv[5]);
  if (argc >= 2 && std::atoi(argv[1]) > 0)
    return measureAll(static_cast<DWORD>(std::atoi(argv[1])), std::vector<std::string>(argv + 2, argv + argc));
  std::fputs("usage: loop-idle SECONDS [LOOP[=COMn]]...\n", stderr);
  return 2;
}
