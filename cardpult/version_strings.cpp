// The LifeView driver check's pure pieces.
#include "version_strings.h"

#include <cstdio>
#include <cstring>

namespace cardpult {

// Supplies the driver paths, the version-resource query path and a product-name test that ignores
// ASCII case, all without calling Windows.
const char* const kLifeViewDrivers[2] = {"\\system32\\drivers\\lvtuner.sys", "\\system32\\drivers\\PhTvTune.sys"};

std::string StringFileInfoSubBlock(uint16_t language, uint16_t codePage, const char* name) {
  char head[32];
  // Language 0x0409 with code page 0x04B0 gives "\StringFileInfo\040904b0\", 25 characters plus
  // the terminator, which fits in 32.
  std::snprintf(head, sizeof head, "\\StringFileInfo\\%04x%04x\\", unsigned(language), unsigned(codePage));
  return std::string(head) + name;
}

bool NamesLifeView(const std::string& productName) {
  char upper[260] = {};
  const size_t n = productName.size() < 259 ? productName.size() : 259;
  for (size_t i = 0; i < n && productName[i] != '\0'; ++i) {
    const char c = productName[i];
    upper[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return std::strstr(upper, "LIFEVIEW") != nullptr;
}

}  // namespace cardpult
