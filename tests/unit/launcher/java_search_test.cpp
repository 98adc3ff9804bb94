// The order in which java.exe is looked for, and the places that are never searched.
#include "java_search.h"

#include <gtest/gtest.h>

#include <set>

namespace {

JavaSearchPlaces usualPlaces(const std::wstring& path) {
  return {L"D:\\Apps\\Kavrel", L"C:\\Windows\\system32", L"C:\\Windows", path};
}

TEST(JavaCandidates, FollowOwnDirectorySystemWindowsThenPath) {
  const std::vector<std::wstring> expected = {
      L"D:\\Apps\\Kavrel\\java.exe",
      L"C:\\Windows\\system32\\java.exe",
      L"C:\\Windows\\System\\java.exe",
      L"C:\\Windows\\java.exe",
      L"C:\\Java\\bin\\java.exe",
      L"\\\\server\\tools\\java.exe",
  };
  EXPECT_EQ(javaCandidates(usualPlaces(L"C:\\Java\\bin;\\\\server\\tools")), expected);
}

struct PathCase {
  const char* name;
  const wchar_t* pathVariable;
  std::vector<std::wstring> fromPath;  // the candidates PATH adds, in order
};

void PrintTo(const PathCase& c, std::ostream* out) {
  *out << "PATH=" << testing::PrintToString(std::wstring(c.pathVariable));
}

class PathEntries : public testing::TestWithParam<PathCase> {};

TEST_P(PathEntries, GiveOnlyAbsoluteDirectories) {
  const std::vector<std::wstring> all = javaCandidates(usualPlaces(GetParam().pathVariable));
  ASSERT_GE(all.size(), 4u);
  const std::vector<std::wstring> fromPath(all.begin() + 4, all.end());
  EXPECT_EQ(fromPath, GetParam().fromPath);
}

const PathCase pathCases[] = {
    {"Empty", L"", {}},
    {"OnlySeparators", L";;", {}},
    {"TrailingBackslash", L"C:\\Java\\bin\\", {L"C:\\Java\\bin\\java.exe"}},
    {"DriveRoot", L"C:\\", {L"C:\\java.exe"}},
    {"Quoted", L"\"C:\\Program Files\\Java\\bin\"", {L"C:\\Program Files\\Java\\bin\\java.exe"}},
    {"EmptyEntries", L"C:\\a;;C:\\b;", {L"C:\\a\\java.exe", L"C:\\b\\java.exe"}},
    // Each of these resolves against the current directory, which is never searched.
    {"RelativeEntries", L".;.\\bin;..;bin;C:bin;\\bin;C:\\real", {L"C:\\real\\java.exe"}},
    {"ForwardSlashes", L"c:/jre/bin", {L"c:/jre/bin\\java.exe"}},
};

INSTANTIATE_TEST_SUITE_P(Variable, PathEntries, testing::ValuesIn(pathCases),
                         [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(JavaCandidates, SkipPlacesThePlatformCouldNotName) {
  const std::vector<std::wstring> expected = {L"D:\\Apps\\Kavrel\\java.exe",
                                              L"C:\\Java\\java.exe"};
  EXPECT_EQ(javaCandidates({L"D:\\Apps\\Kavrel", L"", L"", L"C:\\Java"}), expected);
}

TEST(JavaCandidates, JoinADriveRootWithoutDoublingItsBackslash) {
  const std::vector<std::wstring> candidates =
      javaCandidates({L"X:\\", L"C:\\Windows\\system32", L"C:\\Windows\\", L""});
  ASSERT_EQ(candidates.size(), 4u);
  EXPECT_EQ(candidates[0], L"X:\\java.exe");
  EXPECT_EQ(candidates[2], L"C:\\Windows\\System\\java.exe");
  EXPECT_EQ(candidates[3], L"C:\\Windows\\java.exe");
}

TEST(FindJava, TakesTheFirstExistingCandidate) {
  const JavaSearchPlaces places = usualPlaces(L"C:\\Java\\bin;C:\\Other");
  struct {
    std::set<std::wstring> files;
    std::optional<std::wstring> found;
  } cases[] = {
      {{L"D:\\Apps\\Kavrel\\java.exe", L"C:\\Java\\bin\\java.exe"}, L"D:\\Apps\\Kavrel\\java.exe"},
      {{L"C:\\Windows\\java.exe", L"C:\\Windows\\system32\\java.exe"},
       L"C:\\Windows\\system32\\java.exe"},
      {{L"C:\\Other\\java.exe", L"C:\\Java\\bin\\java.exe"}, L"C:\\Java\\bin\\java.exe"},
      {{L"C:\\Other\\java.exe"}, L"C:\\Other\\java.exe"},
      {{L"D:\\Apps\\Kavrel\\javaw.exe", L"C:\\Java\\bin\\java"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> asked;
    const std::optional<std::wstring> found = findJava(places, [&](const std::wstring& path) {
      asked.push_back(path);
      return c.files.count(path) != 0;
    });
    EXPECT_EQ(found, c.found) << "first asked: " << testing::PrintToString(asked.front());
    if (c.found) {
      EXPECT_EQ(asked.back(), *c.found) << "went on asking after a hit";
    }
  }
}

}  // namespace
