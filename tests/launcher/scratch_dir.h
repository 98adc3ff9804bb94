// Temporary folders for one test, removed with everything in them when the test ends.
#pragma once

#include <string>

class ScratchDir {
 public:
  // A new empty folder under the user's temporary folder.
  ScratchDir();
  // Takes over an existing folder (a mapped drive's root, say) and empties it at the end.
  explicit ScratchDir(std::wstring existing);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::wstring& path() const { return path_; }
  // path() joined with a relative name.
  std::wstring operator/(const std::wstring& name) const;

 private:
  std::wstring path_;
  bool removeItself_;
};

// Creates every missing folder along path.
void makeFolders(const std::wstring& path);
