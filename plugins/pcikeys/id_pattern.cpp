// Wildcard matching of device IDs.
#include "id_pattern.h"

#include <cstring>

namespace kavrel {
namespace {

// Device IDs are ASCII; the C library's case folding would depend on the locale.
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (folded(a[i]) != folded(b[i])) return false;
  return true;
}

// The first place at or after id where the n characters of segment stand, or null.
const char* findSegment(const char* id, const char* segment, size_t n) {
  for (; *id != '\0'; ++id) {
    if (folded(*id) != folded(segment[0])) continue;
    if (std::strlen(id) >= n && sameIgnoringCase(id, segment, n)) return id;
  }
  return nullptr;
}

}  // namespace

bool MatchIdPattern(const char* id, const char* pattern) {
  const char* star = std::strchr(pattern, '*');
  const size_t idLength = std::strlen(id);
  if (star == nullptr) return idLength == std::strlen(pattern) && sameIgnoringCase(id, pattern, idLength);

  const size_t head = static_cast<size_t>(star - pattern);
  if (idLength < head || !sameIgnoringCase(id, pattern, head)) return false;
  id += head;
  pattern = star;
  for (;;) {
    while (*pattern == '*') ++pattern;
    if (*pattern == '\0') return true;  // a trailing star takes whatever remains
    const char* next = std::strchr(pattern, '*');
    if (next == nullptr) {
      const size_t segment = std::strlen(pattern);
      const size_t remaining = std::strlen(id);
      return remaining >= segment && sameIgnoringCase(id + remaining - segment, pattern, segment);
    }
    const size_t segment = static_cast<size_t>(next - pattern);
    const char* found = findSegment(id, pattern, segment);
    if (found == nullptr) return false;
    id = found + segment;
    pattern = next;
  }
}

}  // namespace kavrel
