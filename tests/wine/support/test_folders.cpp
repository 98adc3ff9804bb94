#include "test_folders.h"

namespace wine_tests {
namespace {

std::string environment(const char* name) {
  char value[32768];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length < sizeof value ? std::string(value, length) : std::string();
}

}  // namespace

std::string testProgramFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, length);
  return s.substr(0, s.find_last_of("\\/"));
}

std::string testFolder(const std::string& name) { return testProgramFolder() + "\\" + name; }

SearchSetting::SearchSetting() : path_(environment("PATH")) {
  char directory[MAX_PATH];
  directory_.assign(directory, GetCurrentDirectoryA(MAX_PATH, directory));
}

SearchSetting::~SearchSetting() {
  SetEnvironmentVariableA("PATH", path_.c_str());
  SetCurrentDirectoryA(directory_.c_str());
}

void SearchSetting::putOnPath(const std::string& folder) {
  SetEnvironmentVariableA("PATH", (folder + ";" + environment("PATH")).c_str());
}

void SearchSetting::enterFolder(const std::string& folder) { SetCurrentDirectoryA(folder.c_str()); }

}  // namespace wine_tests
