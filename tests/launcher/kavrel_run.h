// Starts a copy of Kavrel.3 the way a shortcut or a prompt would, answers its boxes, and reports
// what it showed and how it ended.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct LaunchSettings {
  std::wstring program;           // the Kavrel.3.exe to start
  std::wstring arguments;         // appended to its quoted path on the command line
  std::wstring currentDirectory;  // where it is started from
  std::wstring path;              // its PATH
  WORD showWindow = SW_SHOWNORMAL;
  std::vector<std::pair<std::wstring, std::wstring>> extraEnvironment;
};

struct ShownBox {
  std::wstring caption;
  std::wstring text;
};

struct KavrelRun {
  bool started = false;
  DWORD startError = 0;  // why it could not be started
  bool ended = false;  // false: it was still running after the time allowed, and was killed
  DWORD exitStatus = 0;
  std::vector<ShownBox> boxes;                // each box, closed with OK as soon as it was seen
  std::vector<std::wstring> otherWindowClasses;  // visible windows that are not boxes
};

KavrelRun runKavrel(const LaunchSettings& settings);

// PATH with the system's own folders, where no Java is installed, and the folders given.
std::wstring systemPathWith(const std::vector<std::wstring>& folders);
