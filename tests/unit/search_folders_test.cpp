// The folders a vendor library is looked for in: the platform's order, the current directory and
// anything relative to it left out.
#include "search_folders.h"

#include <gtest/gtest.h>

namespace kavrel {
namespace {

using Folders = std::vector<std::wstring>;

TEST(LibrarySearch, Folders) {
  const struct {
    const char* what;
    const wchar_t* path;
    Folders folders;
  } cases[] = {
      {"no PATH", L"", {L"C:\\app", L"C:\\WINDOWS\\system32", L"C:\\WINDOWS"}},
      {"PATH in its order", L"C:\\tuner;D:\\bin\\",
       {L"C:\\app", L"C:\\WINDOWS\\system32", L"C:\\WINDOWS", L"C:\\tuner", L"D:\\bin\\"}},
      {"dot, relative and empty entries left out", L".;;tools;.\\lib;C:\\tuner;\\\\server\\share",
       {L"C:\\app", L"C:\\WINDOWS\\system32", L"C:\\WINDOWS", L"C:\\tuner", L"\\\\server\\share"}},
      {"a drive-relative entry left out", L"C:tools;C:\\tuner",
       {L"C:\\app", L"C:\\WINDOWS\\system32", L"C:\\WINDOWS", L"C:\\tuner"}},
      {"quotes dropped", L"\"C:\\Program Files\\Tuner\";",
       {L"C:\\app", L"C:\\WINDOWS\\system32", L"C:\\WINDOWS", L"C:\\Program Files\\Tuner"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(librarySearchFolders({L"C:\\app", L"C:\\WINDOWS\\system32", L"C:\\WINDOWS", c.path}), c.folders) << c.what;
}

TEST(LibrarySearch, UnknownPlatformFoldersAreSkipped) {
  EXPECT_EQ(librarySearchFolders({L"", L"", L"", L"C:\\tuner"}), Folders{L"C:\\tuner"});
}

TEST(LibrarySearch, FileInFolder) {
  EXPECT_EQ(inFolder(L"C:\\app", L"mivor.dll"), L"C:\\app\\mivor.dll");
  EXPECT_EQ(inFolder(L"C:\\", L"mivor.dll"), L"C:\\mivor.dll");
}

}  // namespace
}  // namespace kavrel
