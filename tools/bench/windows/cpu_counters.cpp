// Reading the process's own processor-time counters.
#include "cpu_counters.h"

#include <windows.h>
#include <tlhelp32.h>

#include "performance_counter.h"

namespace benchidle {
namespace {

uint64_t ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

uint64_t threadTime(HANDLE thread) {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
  return ticks(kernel) + ticks(user);
}

// Some Wine versions leave a process's kernel and user times at zero, while they do report each
// thread's; then the threads alive now are summed (one that has ended is missed).
uint64_t threadsTime() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  uint64_t sum = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
    if (const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID)) {
      sum += threadTime(thread);
      CloseHandle(thread);
    }
  }
  CloseHandle(snapshot);
  return sum;
}

}  // namespace

CpuSample sampleCpu(std::string* source) {
  CpuSample sample;
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) sample.process = ticks(kernel) + ticks(user);
  if (source) *source = "process";
  // Loading the plug-in alone costs time, so a process counter that still reads 0 is not counting.
  if (sample.process == 0) {
    sample.process = threadsTime();
    if (source) *source = "threads";
  }
  sample.measuring = threadTime(GetCurrentThread());
  sample.wall = static_cast<uint64_t>(static_cast<double>(benchcounter::now()) * 1e7 /
                                      static_cast<double>(benchcounter::ticksPerSecond()));
  return sample;
}

}  // namespace benchidle
