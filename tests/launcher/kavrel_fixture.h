// The stage most tests share: a copy of the shipped Kavrel.3 in a folder of its own, another folder
// to start it from, PATH folders of the test's choosing and the stand-in's record.
#pragma once

#include <gtest/gtest.h>

#include "kavrel_run.h"
#include "scratch_dir.h"
#include "standin_record.h"
#include "test_files.h"

// The command the runtime must receive, whatever Kavrel.3 was started with.
inline const std::wstring fixedCommand = L"java -Xverify:none -jar kavrel.3.jar doLog";

inline const std::wstring failureText =
    L"Не удалось запустить программу Kavrel.\n"
    L"Для её работы требуется установить Java, которую можно скачать с нашего сайта:\n"
    L"https://kavrel.ru/download/";

class KavrelFixture : public testing::Test {
 protected:
  // Folders are removed after the stand-ins have been let go, hence this order.
  ScratchDir appFolder_;
  ScratchDir startingFolder_;
  ScratchDir pathFolder_;
  ScratchDir secondPathFolder_;
  ScratchDir recordFolder_;
  StandinLink standin_{recordFolder_.path()};

  void SetUp() override { copyFileOrThrow(shippedKavrel(), appFolder_ / L"Kavrel.3.exe"); }

  void putJavaIn(const std::wstring& folder) { copyFileOrThrow(standinJava(), folder + L"\\java.exe"); }

  // Started from startingFolder_ with both PATH folders after the system's.
  LaunchSettings launch() const {
    LaunchSettings settings;
    settings.program = appFolder_ / L"Kavrel.3.exe";
    settings.currentDirectory = startingFolder_.path();
    settings.path = systemPathWith({pathFolder_.path(), secondPathFolder_.path()});
    settings.extraEnvironment = standin_.environment();
    return settings;
  }
};
