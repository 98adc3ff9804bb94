// The device search of vistar, free of cardpult itself.
#include "vistar_search.h"

#include <cstring>

namespace kavrel {
namespace {

const char* const kVistarPatterns[] = {"VISTAR", "FALCON"};

// Only a to z: bytes of the system code page above 127 stay as they are.
void upperCaseInPlace(char* name) {
  for (char* c = name; *c != '\0'; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
}

bool marksVistarCard(const char* name) {
  for (const char* pattern : kVistarPatterns)
    if (std::strstr(name, pattern) != nullptr) return true;
  return false;
}

}  // namespace

uint32_t findVistarDevice(const std::function<char*(uint32_t)>& deviceName) {
  uint32_t index = 0;
  for (;;) {
    char* name = deviceName(index);
    if (name == nullptr) return index + 1;
    upperCaseInPlace(name);
    if (marksVistarCard(name)) return index;
    ++index;
  }
}

}  // namespace kavrel
