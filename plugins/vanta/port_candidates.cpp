// The candidate list of Vanta discovery.
#include "port_candidates.h"

#include <cstring>

namespace kavrel {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool PortCandidates::add(const char* name) {
  if (count_ == kCapacity) return false;
  size_t length = 0;
  while (length < kNameSize && name[length] != '\0') ++length;
  if (length == kNameSize) return false;
  std::memcpy(names_[count_], name, length + 1);
  ++count_;
  return true;
}

bool samePortName(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (lowerAscii(*a) != lowerAscii(*b)) return false;
  return *a == *b;
}

}  // namespace kavrel
