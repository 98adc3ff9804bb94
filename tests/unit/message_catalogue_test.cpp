// The monitor's two catalogues, filling in their placeholders, counting words in Russian, and the
// choice of language.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "catalogue.h"
#include "language_choice.h"
#include "monitor_options.h"
#include "signal_text.h"
#include "spoken_language.h"
#include "text_width.h"

namespace monitor {
namespace {

std::map<int, std::string> textsByKey(Language language, std::vector<int>& duplicates) {
  std::map<int, std::string> texts;
  const Catalogue catalogue = catalogueOf(language);
  for (size_t i = 0; i < catalogue.size; ++i) {
    const int key = static_cast<int>(catalogue.messages[i].key);
    if (!texts.emplace(key, catalogue.messages[i].text).second) duplicates.push_back(key);
  }
  return texts;
}

TEST(MessageCatalogues, HaveEveryKeyOnceWithTheSamePlaceholders) {
  std::vector<int> duplicates;
  const auto english = textsByKey(Language::English, duplicates);
  const auto russian = textsByKey(Language::Russian, duplicates);
  EXPECT_TRUE(duplicates.empty()) << "key " << duplicates.front() << " twice";
  for (int key = 0; key < static_cast<int>(Msg::KeyCount); ++key) {
    const auto inEnglish = english.find(key);
    const auto inRussian = russian.find(key);
    if (inEnglish == english.end() || inRussian == russian.end()) {
      ADD_FAILURE() << "key " << key << " missing in " << (inEnglish == english.end() ? "English" : "Russian");
      continue;
    }
    EXPECT_EQ(placeholdersOf(inEnglish->second), placeholdersOf(inRussian->second))
        << "key " << key << ":\n" << inEnglish->second << "\n" << inRussian->second;
  }
  EXPECT_EQ(english.size(), static_cast<size_t>(Msg::KeyCount));
  EXPECT_EQ(russian.size(), static_cast<size_t>(Msg::KeyCount));
}

// Counted in characters: most of the Russian lines are longer than 80 bytes.
TEST(MessageCatalogues, RussianHelpFitsAnEightyColumnConsole) {
  SpokenLanguage speaking(Language::Russian);
  std::istringstream help(monitorUsage());
  std::string line;
  while (std::getline(help, line)) EXPECT_LE(textWidth(line), 79u) << line;
}

TEST(Placeholders, AreFilledByPositionAndLeftWhenNoValueIsGiven) {
  const struct {
    const char* pattern;
    std::vector<std::string> values;
    const char* filled;
  } cases[] = {
      {"{2} of {1}", {"a", "b"}, "b of a"},
      {"{1}{1}", {"x"}, "xx"},
      {"{1} and {2}", {"only"}, "only and {2}"},
      {"{0} {x} { {1", {"v"}, "{0} {x} { {1"},
      {"{1}", {"{2}", "no"}, "{2}"},  // a value is not filled in again
  };
  for (const auto& c : cases) EXPECT_EQ(fillPlaceholders(c.pattern, c.values), c.filled) << c.pattern;
  EXPECT_EQ(placeholdersOf("{3} {1} {3} {x}"), (std::vector<int>{1, 3}));
}

TEST(Counts, TakeTheRussianFormOfTheirNumber) {
  const struct {
    long long count;
    const char* english;
    const char* russian;
  } cases[] = {
      {0, "0 times", "0 раз"},     {1, "1 time", "1 раз"},       {2, "2 times", "2 раза"},
      {4, "4 times", "4 раза"},    {5, "5 times", "5 раз"},      {11, "11 times", "11 раз"},
      {12, "12 times", "12 раз"},  {21, "21 times", "21 раз"},   {22, "22 times", "22 раза"},
      {111, "111 times", "111 раз"}, {114, "114 times", "114 раз"}, {1002, "1002 times", "1002 раза"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sayCount(Msg::TimesOne, Msg::TimesFew, Msg::TimesMany, c.count), c.english);
    SpokenLanguage speaking(Language::Russian);
    EXPECT_EQ(sayCount(Msg::TimesOne, Msg::TimesFew, Msg::TimesMany, c.count), c.russian);
  }
}

TEST(LanguageChoice, FollowsTheOptionElseTheWindowsUiLanguage) {
  const struct {
    std::optional<std::string> option;
    uint16_t uiLanguage;
    Language chosen;
  } cases[] = {
      {std::nullopt, 0x0419, Language::Russian},  // Russian (Russia)
      {std::nullopt, 0x0819, Language::Russian},  // Russian (Moldova): any Russian sublanguage
      {std::nullopt, 0x0409, Language::English},
      {std::nullopt, 0x0422, Language::English},  // Ukrainian
      {std::nullopt, 0x0000, Language::English},
      {"en", 0x0419, Language::English},
      {"ru", 0x0409, Language::Russian},
      {"fr", 0x0419, Language::Russian},  // refused by the command line; the message in Windows' language
  };
  for (const auto& c : cases)
    EXPECT_EQ(chooseLanguage(c.option, c.uiLanguage), c.chosen) << c.option.value_or("-") << " " << c.uiLanguage;
}

TEST(LanguageChoice, TheOptionIsFoundBeforeParsingAndCheckedByIt) {
  EXPECT_EQ(languageOption({"--port", "COM1", "--lang", "ru", "edgeline.dll"}), "ru");
  EXPECT_EQ(languageOption({"edgeline.dll", "--lang"}), std::nullopt);
  EXPECT_EQ(languageOption({"--port", "--lang"}), std::nullopt);

  std::string error;
  const auto options = parseMonitorOptions({"--lang", "ru", "edgeline.dll"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->plugin, "edgeline.dll");
  EXPECT_TRUE(parseMonitorOptions({"--check", "--port", "COM1", "--lang", "en"}, error)) << error;
  EXPECT_FALSE(parseMonitorOptions({"--lang", "de", "edgeline.dll"}, error));
  EXPECT_EQ(error, "--lang needs ru (Russian) or en (English), not \"de\"");
  EXPECT_FALSE(parseMonitorOptions({"edgeline.dll", "--lang"}, error));
  EXPECT_EQ(error, "--lang needs a value");
}

TEST(RussianLines, KeepTheirColumnsAndNameTheProtocolInRussian) {
  SpokenLanguage speaking(Language::Russian);
  EXPECT_EQ(describeCode(0.25, false, 5), "     0.250 с  новое  код 5 (0x00000005)");
  EXPECT_EQ(describeCode(0.25, true, 5), "     0.250 с  повтор код 5 (0x00000005)");
  EXPECT_EQ(trainVerdict({105, 26, 6}), "NEC кадр повтора");
  // NEC address 0x04 command 0x08, in the monitor's units of 85.3 us.
  std::vector<int32_t> train = {105, 52};
  for (uint32_t bits = 0x04u | 0xFBu << 8 | 0x08u << 16 | 0xF7u << 24, i = 0; i < 32; ++i, bits >>= 1)
    train.insert(train.end(), {7, (bits & 1) ? 20 : 7});
  train.push_back(7);
  EXPECT_EQ(trainVerdict(train), "NEC адрес 0x04 команда 0x08");
  train.resize(train.size() - 3);
  EXPECT_EQ(trainVerdict(train).rfind("не распознано: ", 0), 0u) << trainVerdict(train);
}

TEST(TextWidth, CountsCharactersNotBytes) {
  EXPECT_EQ(textWidth(""), 0u);
  EXPECT_EQ(textWidth("DSR"), 3u);
  EXPECT_EQ(textWidth("вкл"), 3u);
  EXPECT_EQ(textWidth("USB–COM «x»"), 11u);
  EXPECT_EQ(padToWidth("вкл", 4), "вкл ");
  EXPECT_EQ(padToWidth("повтор", 3), "повтор");
}

}  // namespace
}  // namespace monitor
