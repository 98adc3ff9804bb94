// Creates and removes the per-test folders.
#include "scratch_dir.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace {

void removeContents(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      removeContents(path);
      RemoveDirectoryW(path.c_str());
    } else {
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::wstring withoutTrailingSeparator(std::wstring path) {
  if (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

ScratchDir::ScratchDir() : removeItself_(true) {
  static std::atomic<unsigned> made{0};
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
  path_ = withoutTrailingSeparator(std::wstring(temporary, length)) + L"\\kavrel-launcher-" +
          std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
  removeContents(path_);
  makeFolders(path_);
}

ScratchDir::ScratchDir(std::wstring existing)
    : path_(std::move(existing)), removeItself_(false) {}

ScratchDir::~ScratchDir() {
  removeContents(path_);
  if (removeItself_) RemoveDirectoryW(path_.c_str());
}

std::wstring ScratchDir::operator/(const std::wstring& name) const {
  return path_.back() == L'\\' ? path_ + name : path_ + L"\\" + name;
}

void makeFolders(const std::wstring& path) {
  for (std::wstring::size_type separator = path.find(L'\\', 3);; separator = path.find(L'\\', separator + 1)) {
    const std::wstring prefix = path.substr(0, separator);
    if (!CreateDirectoryW(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      throw std::runtime_error("cannot create a test folder");
    }
    if (separator == std::wstring::npos) return;
  }
}
