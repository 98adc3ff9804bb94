// The directory cut back from Kavrel.3's path, including roots and long-path forms.
#include "module_directory.h"

#include <gtest/gtest.h>

namespace {

struct DirectoryCase {
  const char* name;
  const wchar_t* modulePath;
  const wchar_t* directory;  // nullptr: no directory may be named
};

void PrintTo(const DirectoryCase& c, std::ostream* out) {
  *out << testing::PrintToString(std::wstring(c.modulePath));
}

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
    {"Folder", L"C:\\Program Files\\Kavrel\\Kavrel.3.exe", L"C:\\Program Files\\Kavrel"},
    {"DriveRoot", L"C:\\Kavrel.3.exe", L"C:\\"},
    {"LowerCaseDriveRoot", L"x:\\Kavrel.3.exe", L"x:\\"},
    {"DottedFolders", L"C:\\a.b\\c.d\\Kavrel.3.exe", L"C:\\a.b\\c.d"},
    {"ForwardSlashes", L"C:/Games/Kavrel.3.exe", L"C:/Games"},
    {"ShareFolder", L"\\\\server\\share\\Kavrel\\Kavrel.3.exe", L"\\\\server\\share\\Kavrel"},
    {"ShareRoot", L"\\\\server\\share\\Kavrel.3.exe", L"\\\\server\\share"},
    {"LongFormDriveRoot", L"\\\\?\\C:\\Kavrel.3.exe", L"\\\\?\\C:\\"},
    {"LongFormFolder", L"\\\\?\\C:\\deep\\Kavrel.3.exe", L"\\\\?\\C:\\deep"},
    {"LongFormShare", L"\\\\?\\UNC\\server\\share\\Kavrel.3.exe", L"\\\\?\\UNC\\server\\share"},
    {"BareName", L"Kavrel.3.exe", nullptr},
    {"DriveRelative", L"C:Kavrel.3.exe", nullptr},
    {"CurrentDriveRoot", L"\\Kavrel.3.exe", nullptr},
    {"NoFileName", L"C:\\Kavrel\\", nullptr},
    {"Empty", L"", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Paths, ModuleDirectory, testing::ValuesIn(directoryCases),
                         [](const testing::TestParamInfo<DirectoryCase>& info) { return info.param.name; });

TEST(ModuleDirectoryLongPath, KeepsEveryCharacterOfADirectoryPastTheOldLimit) {
  std::wstring directory = L"C:\\";
  while (directory.size() < 600) directory += L"nested folder\\";
  directory += L"last";
  const std::optional<std::wstring> cut = moduleDirectory(directory + L"\\Kavrel.3.exe");
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(*cut, directory);
}

}  // namespace
