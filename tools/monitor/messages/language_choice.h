// Which language the monitor speaks: --lang when given, else Russian when the user's Windows UI
// language is Russian, else English.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue.h"

namespace monitor {

// "ru" or "en"; nothing for any other name.
std::optional<Language> languageNamed(const std::string& name);

// The value of the first --lang among args, as given; nothing when there is none. Looked for before
// the command line is parsed, so that its own errors are in that language.
std::optional<std::string> languageOption(const std::vector<std::string>& args);

// uiLanguage: a Windows LANGID, as GetUserDefaultUILanguage gives it.
Language chooseLanguage(const std::optional<std::string>& option, uint16_t uiLanguage);

}  // namespace monitor
