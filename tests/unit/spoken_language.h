// Speaks a language for the length of a test, then English again, as the monitor starts.
#pragma once

#include "catalogue.h"

namespace monitor {

class SpokenLanguage {
 public:
  explicit SpokenLanguage(Language language) { setLanguage(language); }
  ~SpokenLanguage() { setLanguage(Language::English); }
  SpokenLanguage(const SpokenLanguage&) = delete;
  SpokenLanguage& operator=(const SpokenLanguage&) = delete;
};

}  // namespace monitor
