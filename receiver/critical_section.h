// A lock for what ships and for the stand-ins kavrel-monitor shares with the tests: the
// win32-thread runtime they are built with has no std::mutex. Re-entrant, as a critical section is; works with
// std::lock_guard and std::unique_lock.
#pragma once

#include <windows.h>

class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&section_); }
  ~CriticalSection() { DeleteCriticalSection(&section_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void lock() { EnterCriticalSection(&section_); }
  void unlock() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};
