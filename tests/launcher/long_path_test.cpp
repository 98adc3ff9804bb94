// Kavrel.3 whose path is longer than 255 characters: the runtime starts in the whole folder or
// not at all, never in a parent that a cut-off path would name. A program can be started by its
// path only up to 259 characters, which bounds what can be tried here.
#include <windows.h>

#include "kavrel_fixture.h"

namespace {

class KavrelInDeepFolder : public KavrelFixture {
 protected:
  // A folder inside appFolder_ whose path is exactly length characters long.
  std::wstring deepFolder(std::size_t length) const {
    std::wstring folder = appFolder_.path();
    while (folder.size() + 40 < length) folder += L"\\a nested folder";
    folder += L"\\" + std::wstring(length - folder.size() - 1, L'x');
    makeFolders(folder);
    return folder;
  }
};

TEST_F(KavrelInDeepFolder, StartsTheRuntimeFromAPathOf259Characters) {
  const std::wstring folder = deepFolder(MAX_PATH - 1 - std::wstring(L"\\Kavrel.3.exe").size());
  copyFileOrThrow(shippedKavrel(), folder + L"\\Kavrel.3.exe");
  putJavaIn(folder);
  LaunchSettings settings = launch();
  settings.program = folder + L"\\Kavrel.3.exe";

  const KavrelRun run = runKavrel(settings);

  ASSERT_TRUE(run.started) << "error " << run.startError;
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitStatus, 1u);
  EXPECT_TRUE(run.boxes.empty());
  const std::optional<StandinRecord> record = standin_.waitForRecord(10000);
  ASSERT_TRUE(record) << "the runtime was not started";
  EXPECT_EQ(record->currentDirectory, folder);
  EXPECT_EQ(record->module, folder + L"\\java.exe");
}

// The folder is 256 characters long, so a path cut at 255 ends inside the folder's own name and
// names its parent. The program is renamed "k" to keep its whole path startable.
TEST_F(KavrelInDeepFolder, NeverStartsTheRuntimeInACutOffFolder) {
  const std::wstring folder = deepFolder(256);
  const std::wstring parent = folder.substr(0, folder.find_last_of(L'\\'));
  copyFileOrThrow(shippedKavrel(), folder + L"\\k");
  putJavaIn(folder);
  putJavaIn(parent);
  putJavaIn(pathFolder_.path());
  LaunchSettings settings = launch();
  settings.program = folder + L"\\k";

  const KavrelRun run = runKavrel(settings);

  ASSERT_TRUE(run.started) << "error " << run.startError;
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitStatus, 1u);
  if (const std::optional<StandinRecord> record = standin_.waitForRecord(1000)) {
    EXPECT_EQ(record->currentDirectory, folder);
    EXPECT_TRUE(run.boxes.empty());
  } else {
    // Refusing is allowed; then the user is told as for any failed start.
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, failureText);
  }
}

}  // namespace
