// Recording a plug-in's line set-up.
#include "line_setup_record.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace wine_tests {
namespace {

std::mutex mutex;
LineSetupRecord::Record recorded;
LineSetupRecord* active = nullptr;
bool parityShown = false;
BOOL shownParityCheck = FALSE;
BYTE shownParity = NOPARITY;

decltype(&CreateFileA) realCreateFile = nullptr;
decltype(&GetCommState) realGetCommState = nullptr;
decltype(&SetCommState) realSetCommState = nullptr;
decltype(&SetCommTimeouts) realSetCommTimeouts = nullptr;
decltype(&SetThreadPriority) realSetThreadPriority = nullptr;
decltype(&SetPriorityClass) realSetPriorityClass = nullptr;

HANDLE WINAPI createFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE tmpl) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    recorded.opens.push_back({path ? path : "(null)", access, share, disposition, flags});
  }
  return realCreateFile(path, access, share, security, disposition, flags, tmpl);
}

BOOL WINAPI getCommState(HANDLE port, LPDCB dcb) {
  const BOOL result = realGetCommState(port, dcb);
  const std::lock_guard<std::mutex> lock(mutex);
  if (result && parityShown) {
    dcb->fParity = shownParityCheck;
    dcb->Parity = shownParity;
  }
  if (result) recorded.statesRead.push_back(*dcb);
  return result;
}

BOOL WINAPI setCommState(HANDLE port, LPDCB dcb) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    recorded.statesWritten.push_back(*dcb);
  }
  return realSetCommState(port, dcb);
}

BOOL WINAPI setCommTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    recorded.timeoutsWritten.push_back(*timeouts);
  }
  return realSetCommTimeouts(port, timeouts);
}

BOOL WINAPI setThreadPriority(HANDLE thread, int priority) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    recorded.threadPriorities.push_back(priority);
  }
  return realSetThreadPriority(thread, priority);
}

BOOL WINAPI setPriorityClass(HANDLE process, DWORD priorityClass) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    recorded.priorityClasses.push_back(priorityClass);
  }
  return realSetPriorityClass(process, priorityClass);
}

// Points the DLL's import of name at replacement, which passes on to what the slot held.
template <typename Function>
void take(serialline::ImportPatch& patch, HMODULE dll, const char* name, Function replacement, Function& real) {
  real = reinterpret_cast<Function>(patch.replace(dll, name, reinterpret_cast<void*>(replacement)));
}

}  // namespace

LineSetupRecord::LineSetupRecord(HMODULE dll) {
  if (active) {
    std::fputs("two line set-up records at once\n", stderr);
    std::abort();
  }
  active = this;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    recorded = Record{};
    parityShown = false;
  }
  take(patch_, dll, "CreateFileA", &createFile, realCreateFile);
  take(patch_, dll, "GetCommState", &getCommState, realGetCommState);
  take(patch_, dll, "SetCommState", &setCommState, realSetCommState);
  take(patch_, dll, "SetCommTimeouts", &setCommTimeouts, realSetCommTimeouts);
  take(patch_, dll, "SetThreadPriority", &setThreadPriority, realSetThreadPriority);
  take(patch_, dll, "SetPriorityClass", &setPriorityClass, realSetPriorityClass);
}

LineSetupRecord::~LineSetupRecord() {
  patch_.restore();
  active = nullptr;
}

void LineSetupRecord::showParity(BOOL check, BYTE parity) {
  const std::lock_guard<std::mutex> lock(mutex);
  parityShown = true;
  shownParityCheck = check;
  shownParity = parity;
}

LineSetupRecord::Record LineSetupRecord::record() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return recorded;
}

}  // namespace wine_tests
