// The ports Vanta discovery probes, in the order the registry lists them: room for ten names
// of at most five characters, and the hint's port passed over whatever its letter case.
#pragma once

#include <cstddef>

namespace kavrel {

class PortCandidates {
 public:
  static constexpr size_t kCapacity = 10;
  static constexpr size_t kNameSize = 6;  // the terminating zero included

  // Lists name; false when the list is full or the name does not fit, and nothing is listed.
  bool add(const char* name);
  bool full() const { return count_ == kCapacity; }
  size_t size() const { return count_; }
  const char* operator[](size_t i) const { return names_[i]; }

 private:
  char names_[kCapacity][kNameSize] = {};
  size_t count_ = 0;
};

// Port names compared without regard to (ASCII) letter case; a null name equals nothing.
bool samePortName(const char* a, const char* b);

}  // namespace kavrel
