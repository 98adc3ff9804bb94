// What a long-running receiver must give back: the process's Windows handles and its private
// memory, and the JNI local references alive while it delivers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <ostream>

#include "jni_host.h"

namespace wine_tests {

struct ResourceSnapshot {
  DWORD handles;
  size_t privateBytes;
};

ResourceSnapshot takeSnapshot();

// Expects the handles of before, and private memory within slack of it (the heap keeps some
// pages it once used, whatever the code does).
void expectGivenBack(const ResourceSnapshot& before, const ResourceSnapshot& after, size_t slack = 64 * 1024);

std::ostream& operator<<(std::ostream& out, const ResourceSnapshot& s);

// Counts putEvent calls without keeping them, and takes a snapshot, with the local references
// alive, at the first call and at the call numbered last: what the receive loop holds once it
// runs, and what it holds after last - 1 more events.
class SoakCounter {
 public:
  // atLast runs on the loop's thread right after the last snapshot, to end the run where
  // nothing else does.
  SoakCounter(jnihost::JniHost& host, int last, std::function<void()> atLast = [] {});
  int calls() const { return calls_; }
  // Expects the loop to hold at the last call what it held at the first.
  void expectNothingKept() const;

 private:
  int last_;
  std::function<void()> atLast_;
  int calls_ = 0;
  int firstRefs_ = 0;
  int lastRefs_ = 0;
  ResourceSnapshot firstSnapshot_{};
  ResourceSnapshot lastSnapshot_{};
};

// Events in a soak run: enough that a leak of one handle, reference or small block per event shows.
inline constexpr int kSoakEvents = 10000;

}  // namespace wine_tests
