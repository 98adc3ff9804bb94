// The monitor's words: each message is asked for by its key in the language chosen at start-up,
// with {1}, {2}... filled in by position. The texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "message_key.h"

namespace monitor {

enum class Language { English, Russian };

struct Message {
  Msg key;
  const char* text;
};

struct Catalogue {
  const Message* messages;
  size_t size;
};

Catalogue catalogueOf(Language language);

// Chosen once, before the first message; English until then.
void setLanguage(Language language);
Language currentLanguage();

// The text of key in the current language with its placeholders filled in.
std::string say(Msg key, const std::vector<std::string>& values = {});

// "{1} of {2}" with values: a placeholder without a value stays as it is.
std::string fillPlaceholders(std::string_view pattern, const std::vector<std::string>& values);

// The placeholders a text uses, as their numbers in ascending order, each once.
std::vector<int> placeholdersOf(std::string_view pattern);

// "1 time", "3 times"; Russian has three forms ("1 раз", "3 раза", "5 раз").
std::string sayCount(Msg one, Msg few, Msg many, long long count);

}  // namespace monitor
