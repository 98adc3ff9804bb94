// Kavrel.3 without a runtime it may start: one box in Russian, read back as Unicode from the
// window, and status 1; a java.exe planted where it was started from never runs.
#include <windows.h>

#include "kavrel_fixture.h"

namespace {

enum class Setting {
  nothing,                 // no java.exe anywhere
  plantedInStartingFolder, // only in the folder Kavrel.3 is started from
  reachedByRelativePath,   // only there, with "." in PATH
  ownIsNoProgram,          // a java.exe beside Kavrel.3 that the platform cannot start
  ownIsAFolder,            // a directory called java.exe beside Kavrel.3
};

struct BoxCase {
  const char* name;
  Setting setting;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class NoRunnableJava : public KavrelFixture, public testing::WithParamInterface<BoxCase> {};

TEST_P(NoRunnableJava, ShowsOneBoxAndEndsWithStatusOne) {
  for (const wchar_t* folder : {L"", L"\\System", L"\\system32"}) {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_FALSE(fileExists(std::wstring(windows) + folder + L"\\java.exe"))
        << "a java.exe is installed in the test prefix";
  }
  LaunchSettings settings = launch();
  switch (GetParam().setting) {
    case Setting::nothing: break;
    case Setting::plantedInStartingFolder: putJavaIn(startingFolder_.path()); break;
    case Setting::reachedByRelativePath:
      putJavaIn(startingFolder_.path());
      settings.path = L".;" + settings.path;
      break;
    case Setting::ownIsNoProgram:
      writeFileOrThrow(appFolder_ / L"java.exe", "this is not a program\r\n");
      break;
    case Setting::ownIsAFolder:
      ASSERT_TRUE(CreateDirectoryW((appFolder_ / L"java.exe").c_str(), nullptr));
      break;
  }

  const KavrelRun run = runKavrel(settings);

  ASSERT_TRUE(run.started) << "error " << run.startError;
  ASSERT_TRUE(run.ended) << "Kavrel.3 was still running after 15 s";
  EXPECT_EQ(run.exitStatus, 1u);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, L"Kavrel");
  EXPECT_EQ(run.boxes[0].text, failureText);
  EXPECT_TRUE(run.otherWindowClasses.empty()) << testing::PrintToString(run.otherWindowClasses);
  EXPECT_FALSE(standin_.waitForRecord(500)) << "a java.exe ran";
}

const BoxCase boxCases[] = {
    {"NoJavaAnywhere", Setting::nothing},
    {"PlantedInTheStartingFolder", Setting::plantedInStartingFolder},
    {"ReachedOnlyThroughARelativePathEntry", Setting::reachedByRelativePath},
    {"OwnJavaIsNoProgram", Setting::ownIsNoProgram},
    {"OwnJavaIsAFolder", Setting::ownIsAFolder},
};

INSTANTIATE_TEST_SUITE_P(Search, NoRunnableJava, testing::ValuesIn(boxCases),
                         [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

}  // namespace
