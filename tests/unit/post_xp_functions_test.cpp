// The list of functions older Windows lack: which entries hold for which architecture and oldest
// Windows, and lists that must not be taken.
#include "post_xp_functions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace deliverables {
namespace {

std::optional<PostXpFunctions> loadText(const std::string& text) {
  const std::string path = testing::TempDir() + "post_xp_functions.txt";
  std::ofstream(path) << text;
  auto list = PostXpFunctions::load(path);
  std::remove(path.c_str());
  return list;
}

TEST(PostXpFunctions, EntriesHoldForTheirArchitectureAndOlderWindows) {
  const auto list = loadText(
      "# comment\n"
      "kernel32.dll GetTickCount64 0x0600\n"
      "advapi32.dll RegGetValueW 0x0502\n"
      "kernel32.dll SetProcessDEPPolicy 0x0600 x64\n");
  ASSERT_TRUE(list);
  const struct {
    const char* dll;
    const char* function;
    unsigned long oldest;
    const char* architecture;
    const char* newer;
  } cases[] = {
      {"KERNEL32.dll", "GetTickCount64", 0x0501, "x86", "0x0600"},
      {"kernel32.dll", "GetTickCount64", 0x0502, "x64", "0x0600"},
      {"ADVAPI32.dll", "RegGetValueW", 0x0501, "x86", "0x0502"},
      {"advapi32.dll", "RegGetValueW", 0x0502, "x64", ""},        // XP x64 has it
      {"kernel32.dll", "SetProcessDEPPolicy", 0x0501, "x86", ""},  // XP SP3 has it
      {"kernel32.dll", "SetProcessDEPPolicy", 0x0502, "x64", "0x0600"},
      {"kernel32.dll", "CreateFileW", 0x0501, "x86", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(list->newerThan(c.dll, c.function, c.oldest, c.architecture), c.newer) << c.function << " " << c.architecture;
  EXPECT_EQ(list->countNewerThan(0x0501, "x86"), 2u);
  EXPECT_EQ(list->countNewerThan(0x0502, "x64"), 2u);
}

TEST(PostXpFunctions, RefusesListsItCannotReadWhole) {
  for (const char* text : {"", "# only a comment\n", "kernel32.dll GetTickCount64\n", "kernel32.dll GetTickCount64 0x06zz\n",
                           "kernel32.dll SetProcessDEPPolicy 0x0600 arm64\n",
                           "kernel32.dll SetProcessDEPPolicy 0x0600 x64 more\n"})
    EXPECT_FALSE(loadText(text)) << text;
}

}  // namespace
}  // namespace deliverables
