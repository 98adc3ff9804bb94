// The folders a vendor library is looked for in: the platform's order with the plug-in's own
// folder in the current directory's place, the current directory and anything relative to it left
// out.
#include "search_folders.h"

#include <gtest/gtest.h>

namespace kavrel {
namespace {

using Folders = std::vector<std::wstring>;

const SearchPlaces usualPlaces = {L"C:\\jre\\bin", L"C:\\WINDOWS\\system32", L"C:\\WINDOWS", L""};
const wchar_t plugin[] = L"D:\\Kavrel";

Folders usualFoldersThen(const Folders& more) {
  Folders folders = {L"C:\\jre\\bin", L"C:\\WINDOWS\\system32", L"C:\\WINDOWS\\System", L"C:\\WINDOWS", plugin};
  folders.insert(folders.end(), more.begin(), more.end());
  return folders;
}

TEST(LibrarySearch, FollowsThePlatformWithThePluginFolderBeforePath) {
  const struct {
    const char* what;
    const wchar_t* path;
    Folders fromPath;
  } cases[] = {
      {"no PATH", L"", {}},
      {"PATH in its order", L"C:\\tuner;D:\\bin\\", {L"C:\\tuner", L"D:\\bin\\"}},
      {"dot, relative and empty entries left out", L".;;tools;.\\lib;C:\\tuner;\\\\server\\share",
       {L"C:\\tuner", L"\\\\server\\share"}},
      {"a drive-relative entry left out", L"C:tools;C:\\tuner", {L"C:\\tuner"}},
      {"quotes dropped", L"\"C:\\Program Files\\Tuner\";", {L"C:\\Program Files\\Tuner"}},
  };
  for (const auto& c : cases) {
    SearchPlaces places = usualPlaces;
    places.pathVariable = c.path;
    EXPECT_EQ(librarySearchFolders(places, plugin), usualFoldersThen(c.fromPath)) << c.what;
  }
}

TEST(LibrarySearch, SkipsFoldersThePlatformCouldNotName) {
  const struct {
    const char* what;
    SearchPlaces places;
    const wchar_t* plugin;
    Folders folders;
  } cases[] = {
      {"none but PATH", {L"", L"", L"", L"C:\\tuner"}, L"", {L"C:\\tuner"}},
      // Without the Windows folder there is no 16-bit system folder either, never a bare "\System".
      {"no Windows folder", {L"C:\\jre\\bin", L"C:\\WINDOWS\\system32", L"", L""}, plugin,
       {L"C:\\jre\\bin", L"C:\\WINDOWS\\system32", plugin}},
      {"a relative plug-in folder", usualPlaces, L"Kavrel",
       {L"C:\\jre\\bin", L"C:\\WINDOWS\\system32", L"C:\\WINDOWS\\System", L"C:\\WINDOWS"}},
  };
  for (const auto& c : cases) EXPECT_EQ(librarySearchFolders(c.places, c.plugin), c.folders) << c.what;
}

TEST(LibrarySearch, FileInFolder) {
  EXPECT_EQ(inFolder(L"C:\\app", L"mivor.dll"), L"C:\\app\\mivor.dll");
  EXPECT_EQ(inFolder(L"C:\\", L"mivor.dll"), L"C:\\mivor.dll");
}

}  // namespace
}  // namespace kavrel
