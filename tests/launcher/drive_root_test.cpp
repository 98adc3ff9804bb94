// Kavrel.3 in the root of a drive: the root, backslash and all, is the runtime's working folder.
// The runner maps a spare drive letter to an empty temporary folder and names it in
// KAVREL_MAPPED_DRIVE.
#include <windows.h>

#include "kavrel_fixture.h"

namespace {

std::wstring mappedDrive() {
  wchar_t drive[8] = {};
  const DWORD length = GetEnvironmentVariableW(L"KAVREL_MAPPED_DRIVE", drive, 8);
  return length == 2 ? std::wstring(drive) : std::wstring();
}

TEST(KavrelInDriveRoot, StartsTheRuntimeInTheRoot) {
  const std::wstring drive = mappedDrive();
  ASSERT_FALSE(drive.empty()) << "run through with-mapped-drive.sh";
  ScratchDir root(drive + L"\\");
  ScratchDir records;
  StandinLink standin(records.path());
  copyFileOrThrow(shippedKavrel(), root / L"Kavrel.3.exe");
  copyFileOrThrow(standinJava(), root / L"java.exe");
  LaunchSettings settings;
  settings.program = root / L"Kavrel.3.exe";
  settings.currentDirectory = records.path();
  settings.path = systemPathWith({});
  settings.extraEnvironment = standin.environment();

  const KavrelRun run = runKavrel(settings);

  ASSERT_TRUE(run.started) << "error " << run.startError;
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitStatus, 1u);
  EXPECT_TRUE(run.boxes.empty());
  const std::optional<StandinRecord> record = standin.waitForRecord(10000);
  ASSERT_TRUE(record) << "the runtime was not started";
  EXPECT_EQ(record->currentDirectory, drive + L"\\");
  EXPECT_EQ(record->module, drive + L"\\java.exe");
  EXPECT_EQ(record->commandLine, fixedCommand);
}

}  // namespace
