// The folders a vendor library is looked for in: the platform's order, the current directory and
// anything relative to it left out.
#include "library_search.h"

#include <gtest/gtest.h>

namespace kavrel {
namespace {

using Folders = std::vector<std::string>;

TEST(LibrarySearch, Folders) {
  const struct {
    const char* what;
    const char* path;
    Folders folders;
  } cases[] = {
      {"no PATH", "", {"C:\\app", "C:\\WINDOWS\\system32", "C:\\WINDOWS"}},
      {"PATH in its order", "C:\\tuner;D:\\bin\\",
       {"C:\\app", "C:\\WINDOWS\\system32", "C:\\WINDOWS", "C:\\tuner", "D:\\bin\\"}},
      {"dot, relative and empty entries left out", ".;;tools;.\\lib;C:\\tuner;\\\\server\\share",
       {"C:\\app", "C:\\WINDOWS\\system32", "C:\\WINDOWS", "C:\\tuner", "\\\\server\\share"}},
      {"a drive-relative entry left out", "C:tools;C:\\tuner",
       {"C:\\app", "C:\\WINDOWS\\system32", "C:\\WINDOWS", "C:\\tuner"}},
      {"quotes dropped", "\"C:\\Program Files\\Tuner\";",
       {"C:\\app", "C:\\WINDOWS\\system32", "C:\\WINDOWS", "C:\\Program Files\\Tuner"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(librarySearchFolders({"C:\\app", "C:\\WINDOWS\\system32", "C:\\WINDOWS", c.path}), c.folders) << c.what;
}

TEST(LibrarySearch, UnknownPlatformFoldersAreSkipped) {
  EXPECT_EQ(librarySearchFolders({"", "", "", "C:\\tuner"}), Folders{"C:\\tuner"});
}

TEST(LibrarySearch, FileInFolder) {
  EXPECT_EQ(inFolder("C:\\app", "mivor.dll"), "C:\\app\\mivor.dll");
  EXPECT_EQ(inFolder("C:\\", "mivor.dll"), "C:\\mivor.dll");
}

}  // namespace
}  // namespace kavrel
