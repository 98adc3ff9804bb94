// Where a test program finds what lies beside it, how it changes PATH and the current directory
// or places a file for a while, and how it reaches a stand-in library's script.
#pragma once

#include <windows.h>

#include <string>

namespace wine_tests {

// The folder of this test program, and a folder or file below it by name.
std::string testProgramFolder();
std::string testFolder(const std::string& name);

// The Windows folder of the prefix the test runs in.
std::string windowsFolder();

// PATH and the current directory as a test sets them, restored afterwards.
class SearchSetting {
 public:
  SearchSetting();
  ~SearchSetting();
  SearchSetting(const SearchSetting&) = delete;
  SearchSetting& operator=(const SearchSetting&) = delete;
  void putOnPath(const std::string& folder);
  void enterFolder(const std::string& folder);

 private:
  std::string path_;
  std::string directory_;
};

// A copy of source placed at destination for a test, in the shared prefix too: removed again with
// the folder it had to create, and never a file it did not put there.
class PlacedFile {
 public:
  PlacedFile(const std::string& source, const std::string& destination);
  ~PlacedFile();
  PlacedFile(const PlacedFile&) = delete;
  PlacedFile& operator=(const PlacedFile&) = delete;

 private:
  std::string path_;
  bool placed_ = false;
  std::string createdFolder_;
};

// A stand-in library loaded from folder by the test for its control export (null without it),
// and so the same copy the plug-in gets.
template <typename Control>
Control* loadStandinFrom(const std::string& folder, const char* fileName, HMODULE* module = nullptr) {
  const HMODULE m = LoadLibraryA((folder + "\\" + fileName).c_str());
  if (module) *module = m;
  if (!m) return nullptr;
  using ControlFunction = Control*(__cdecl*)();
  auto control = reinterpret_cast<ControlFunction>(reinterpret_cast<void*>(GetProcAddress(m, "StandinControl")));
  return control ? control() : nullptr;
}

}  // namespace wine_tests
