// What a long-running receiver must give back: the process's Windows handles and its private
// memory, and the JNI local references alive while it delivers.
#pragma once

#include <windows.h>

#include <cstddef>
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

// Counts putEvent calls, without keeping them, and the local references alive at the first and
// the last: a receiver that leaks one per event shows it here before the run ends.
class SoakCounter {
 public:
  explicit SoakCounter(jnihost::JniHost& host);
  int calls() const { return calls_; }
  int firstLocalRefs() const { return first_; }
  int lastLocalRefs() const { return last_; }
  void reset() { calls_ = first_ = last_ = 0; }

 private:
  int calls_ = 0;
  int first_ = 0;
  int last_ = 0;
};

// Events in a soak run: enough that a leak of one handle, reference or small block per event shows.
inline constexpr int kSoakEvents = 10000;

}  // namespace wine_tests
