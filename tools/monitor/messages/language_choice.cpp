// Choosing the monitor's language.
#include "language_choice.h"

namespace monitor {
namespace {

constexpr uint16_t kPrimaryLanguageMask = 0x3FF;  // PRIMARYLANGID
constexpr uint16_t kLangRussian = 0x19;           // LANG_RUSSIAN

}  // namespace

std::optional<Language> languageNamed(const std::string& name) {
  if (name == "ru") return Language::Russian;
  if (name == "en") return Language::English;
  return std::nullopt;
}

std::optional<std::string> languageOption(const std::vector<std::string>& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--lang") return args[i + 1];
  return std::nullopt;
}

Language chooseLanguage(const std::optional<std::string>& option, uint16_t uiLanguage) {
  if (option)
    if (const auto named = languageNamed(*option)) return *named;
  return (uiLanguage & kPrimaryLanguageMask) == kLangRussian ? Language::Russian : Language::English;
}

}  // namespace monitor
