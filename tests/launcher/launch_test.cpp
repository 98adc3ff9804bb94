// Kavrel.3 with a runtime it can find: what the runtime is handed, which java.exe it is, and that
// Kavrel.3 does not wait for it.
#include <windows.h>

#include "kavrel_fixture.h"

namespace {

using KavrelStart = KavrelFixture;

TEST_F(KavrelStart, HandsTheRuntimeTheFixedCommandHiddenInItsOwnFolder) {
  putJavaIn(appFolder_.path());
  // Kavrel.3 does not look for the archive, so its absence changes nothing.
  ASSERT_FALSE(fileExists(appFolder_ / L"kavrel.3.jar"));
  LaunchSettings settings = launch();
  settings.arguments = L"-jar \"C:\\other folder\\other.jar\" doLog --extra";
  settings.showWindow = SW_SHOWMINIMIZED;  // a shortcut set to run minimised

  const KavrelRun run = runKavrel(settings);

  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.ended) << "Kavrel.3 was still running after 15 s";
  EXPECT_EQ(run.exitStatus, 1u);
  EXPECT_TRUE(run.boxes.empty()) << "first box: " << testing::PrintToString(run.boxes.front().text);
  EXPECT_TRUE(run.otherWindowClasses.empty()) << testing::PrintToString(run.otherWindowClasses);
  const std::optional<StandinRecord> record = standin_.waitForRecord(10000);
  ASSERT_TRUE(record) << "the runtime was not started";
  EXPECT_EQ(record->commandLine, fixedCommand);
  EXPECT_EQ(record->currentDirectory, appFolder_.path());
  EXPECT_EQ(record->module, appFolder_ / L"java.exe");
  EXPECT_TRUE(record->startupFlags & STARTF_USESHOWWINDOW) << "flags " << record->startupFlags;
  EXPECT_EQ(record->showWindow, static_cast<DWORD>(SW_HIDE));
}

TEST_F(KavrelStart, EndsWhileTheRuntimeRunsOn) {
  putJavaIn(appFolder_.path());

  const KavrelRun run = runKavrel(launch());

  ASSERT_TRUE(run.started) << "error " << run.startError;
  ASSERT_TRUE(run.ended) << "Kavrel.3 waited for the runtime";
  EXPECT_EQ(run.exitStatus, 1u);
  const std::optional<StandinRecord> record = standin_.waitForRecord(10000);
  ASSERT_TRUE(record) << "the runtime was not started";
  const HANDLE runtime = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, record->processId);
  ASSERT_NE(runtime, nullptr) << "the runtime had already gone, error " << GetLastError();
  EXPECT_EQ(WaitForSingleObject(runtime, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  standin_.release();
  EXPECT_EQ(WaitForSingleObject(runtime, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(runtime);
}

enum class Place { own, startingFolder, path, secondPath };

struct ChoiceCase {
  const char* name;
  std::vector<Place> javaIn;
  bool folderNamedJavaInPath;  // a directory called java.exe in the first PATH folder
  Place chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class JavaChoice : public KavrelFixture, public testing::WithParamInterface<ChoiceCase> {
 protected:
  const ScratchDir& folder(Place place) const {
    switch (place) {
      case Place::own: return appFolder_;
      case Place::startingFolder: return startingFolder_;
      case Place::path: return pathFolder_;
      case Place::secondPath: return secondPathFolder_;
    }
    return appFolder_;
  }
};

TEST_P(JavaChoice, RunsTheFirstJavaInSearchOrder) {
  const ChoiceCase& c = GetParam();
  for (const Place place : c.javaIn) putJavaIn(folder(place).path());
  if (c.folderNamedJavaInPath) {
    ASSERT_TRUE(CreateDirectoryW((pathFolder_ / L"java.exe").c_str(), nullptr));
  }

  const KavrelRun run = runKavrel(launch());

  ASSERT_TRUE(run.started) << "error " << run.startError;
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitStatus, 1u);
  EXPECT_TRUE(run.boxes.empty());
  const std::optional<StandinRecord> record = standin_.waitForRecord(10000);
  ASSERT_TRUE(record) << "the runtime was not started";
  EXPECT_EQ(record->module, folder(c.chosen) / L"java.exe");
  EXPECT_EQ(record->commandLine, fixedCommand);
  EXPECT_EQ(record->currentDirectory, appFolder_.path());
}

const ChoiceCase choiceCases[] = {
    {"OwnFolderBeforeEverything", {Place::own, Place::startingFolder, Place::path}, false, Place::own},
    {"PathRatherThanTheStartingFolder", {Place::startingFolder, Place::path}, false, Place::path},
    {"PathInItsOrder", {Place::path, Place::secondPath}, false, Place::path},
    {"AFolderNamedJavaIsNoJava", {Place::secondPath}, true, Place::secondPath},
};

INSTANTIATE_TEST_SUITE_P(Search, JavaChoice, testing::ValuesIn(choiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

}  // namespace
