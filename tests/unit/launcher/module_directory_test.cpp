// The directory cut back from Kavrel.3's path, including roots and long-path forms.
#include "module_directory.h"

#include <gtest/gtest.h>

namespace {

struct DirectoryCase {
  const wchar_t* modulePath;
  const wchar_t* directory;  // nullptr: no directory may be named
};

class ModuleDirectory : public testing::TestWithParam<DirectoryCase> {};

TEST_P(ModuleDirectory, IsTheWholeDirectoryOrNothing) {
  const DirectoryCase& c = GetParam();
  const std::optional<std::wstring> directory = moduleDirectory(c.modulePath);
  if (c.directory == nullptr) {
    EXPECT_FALSE(directory.has_value()) << "got a directory for a path without one";
  } else {
    ASSERT_TRUE(directory.has_value());
    EXPECT_EQ(*directory, c.directory);
  }
}

const DirectoryCase directoryCases[] = {
    {L"C:\\Program Files\\Kavrel\\Kavrel.3.exe", L"C:\\Program Files\\Kavrel"},
    {L"C:\\Kavrel.3.exe", L"C:\\"},
    {L"x:\\Kavrel.3.exe", L"x:\\"},
    {L"C:\\a.b\\c.d\\Kavrel.3.exe", L"C:\\a.b\\c.d"},
    {L"C:/Games/Kavrel.3.exe", L"C:/Games"},
    {L"\\\\server\\share\\Kavrel\\Kavrel.3.exe", L"\\\\server\\share\\Kavrel"},
    {L"\\\\server\\share\\Kavrel.3.exe", L"\\\\server\\share"},
    {L"\\\\?\\C:\\Kavrel.3.exe", L"\\\\?\\C:\\"},
    {L"\\\\?\\C:\\deep\\Kavrel.3.exe", L"\\\\?\\C:\\deep"},
    {L"\\\\?\\UNC\\server\\share\\Kavrel.3.exe", L"\\\\?\\UNC\\server\\share"},
    {L"Kavrel.3.exe", nullptr},
    {L"C:Kavrel.3.exe", nullptr},
    {L"\\Kavrel.3.exe", nullptr},
    {L"C:\\Kavrel\\", nullptr},
    {L"", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Paths, ModuleDirectory, testing::ValuesIn(directoryCases));

TEST(ModuleDirectoryLongPath, KeepsEveryCharacterOfADirectoryPastTheOldLimit) {
  std::wstring directory = L"C:\\";
  while (directory.size() < 600) directory += L"nested folder\\";
  directory += L"last";
  const std::optional<std::wstring> cut = moduleDirectory(directory + L"\\Kavrel.3.exe");
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(*cut, directory);
}

}  // namespace
