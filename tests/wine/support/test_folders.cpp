// Test programs' folders, PATH and the current directory set for a while, and files placed for a test.
#include "test_folders.h"

#include <gtest/gtest.h>

namespace wine_tests {
namespace {

// Locates folders from the running executable's path and makes temporary changes to the process
// and the disk that destructors undo. SearchSetting records PATH and the current directory once,
// at construction, so one restore undoes however many changes followed. PlacedFile notes what it
// really copied and created, and removes just that.
std::string environment(const char* name) {
  char value[32768];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  // On success the length leaves out the terminator and is below the buffer size; a longer value
  // reports the size it needs and yields an empty string, as an unset variable does.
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

std::string windowsFolder() {
  char folder[MAX_PATH];
  return std::string(folder, GetWindowsDirectoryA(folder, MAX_PATH));
}

SearchSetting::SearchSetting() : path_(environment("PATH")) {
  char directory[MAX_PATH];
  directory_.assign(directory, GetCurrentDirectoryA(MAX_PATH, directory));
}

SearchSetting::~SearchSetting() {
  SetEnvironmentVariableA("PATH", path_.c_str());
  SetCurrentDirectoryA(directory_.c_str());
}

void SearchSetting::putOnPath(const std::string& folder) {
  // The new folder goes in front, so it is searched before folders put there by earlier calls.
  SetEnvironmentVariableA("PATH", (folder + ";" + environment("PATH")).c_str());
}

void SearchSetting::enterFolder(const std::string& folder) { SetCurrentDirectoryA(folder.c_str()); }

PlacedFile::PlacedFile(const std::string& source, const std::string& destination) : path_(destination) {
  const std::string folder = destination.substr(0, destination.find_last_of('\\'));
  // Creation fails when the folder already exists, which leaves createdFolder_ empty and the
  // folder in place afterwards.
  if (CreateDirectoryA(folder.c_str(), nullptr)) createdFolder_ = folder;
  // TRUE makes the copy fail when the destination exists, so a file that was there is neither
  // overwritten nor later deleted.
  placed_ = CopyFileA(source.c_str(), destination.c_str(), TRUE);
  const DWORD error = GetLastError();
  EXPECT_TRUE(placed_) << source << " to " << destination << ": error " << error;
}

PlacedFile::~PlacedFile() {
  // A file still in use stays, and says so.
  if (placed_ && !DeleteFileA(path_.c_str())) ADD_FAILURE() << path_ << " not removed: error " << GetLastError();
  // This comes after the file's deletion because RemoveDirectoryA accepts only an empty folder.
  if (!createdFolder_.empty() && !RemoveDirectoryA(createdFolder_.c_str()))
    ADD_FAILURE() << createdFolder_ << " not removed: error " << GetLastError();
}

}  // namespace wine_tests
