// Looking up and filling in the monitor's messages.
#include "catalogue.h"

#include <algorithm>

namespace monitor {

extern const Message kEnglishMessages[];
extern const size_t kEnglishMessageCount;
extern const Message kRussianMessages[];
extern const size_t kRussianMessageCount;

namespace {

Language chosen = Language::English;

bool isPlaceholder(std::string_view pattern, size_t at) {
  return pattern[at] == '{' && at + 2 < pattern.size() && pattern[at + 1] >= '1' && pattern[at + 1] <= '9' &&
         pattern[at + 2] == '}';
}

// Slavic plural forms: 1, 21, 31... one; 2-4, 22-24... few; the rest many.
Msg russianForm(Msg one, Msg few, Msg many, long long count) {
  const long long n = count < 0 ? -count : count;
  if (n % 10 == 1 && n % 100 != 11) return one;
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return few;
  return many;
}

}  // namespace

Catalogue catalogueOf(Language language) {
  if (language == Language::Russian) return {kRussianMessages, kRussianMessageCount};
  return {kEnglishMessages, kEnglishMessageCount};
}

void setLanguage(Language language) { chosen = language; }
Language currentLanguage() { return chosen; }

std::string say(Msg key, const std::vector<std::string>& values) {
  const Catalogue catalogue = catalogueOf(chosen);
  const Message* end = catalogue.messages + catalogue.size;
  const Message* found = std::find_if(catalogue.messages, end, [key](const Message& m) { return m.key == key; });
  // Both catalogues cover every key (a unit test sees to it); the English one is the fallback all the same.
  if (found == end) {
    const Catalogue english = catalogueOf(Language::English);
    found = std::find_if(english.messages, english.messages + english.size,
                         [key](const Message& m) { return m.key == key; });
  }
  return fillPlaceholders(found->text, values);
}

std::string fillPlaceholders(std::string_view pattern, const std::vector<std::string>& values) {
  std::string text;
  for (size_t at = 0; at < pattern.size(); ++at) {
    const size_t slot = isPlaceholder(pattern, at) ? static_cast<size_t>(pattern[at + 1] - '1') : values.size();
    if (slot < values.size()) {
      text += values[slot];
      at += 2;
    } else {
      text += pattern[at];
    }
  }
  return text;
}

std::vector<int> placeholdersOf(std::string_view pattern) {
  std::vector<int> numbers;
  for (size_t at = 0; at < pattern.size(); ++at)
    if (isPlaceholder(pattern, at)) numbers.push_back(pattern[at + 1] - '0');
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

std::string sayCount(Msg one, Msg few, Msg many, long long count) {
  const Msg form = chosen == Language::Russian ? russianForm(one, few, many, count) : count == 1 ? one : many;
  return say(form, {std::to_string(count)});
}

}  // namespace monitor
