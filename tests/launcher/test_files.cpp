// Finds dist\ and the stand-in and copies them into test folders.
#include "test_files.h"

#include <windows.h>

#include <stdexcept>

namespace {

std::string narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());  // for messages only
}

std::wstring environmentValue(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

// The runner passes a Unix path; Wine's Z: drive is the Unix root.
std::wstring windowsPath(std::wstring path) {
  if (path.empty() || path[0] != L'/') return path;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return L"Z:" + path;
}

}  // namespace

std::wstring shippedKavrel() {
  const std::wstring dist = environmentValue(L"KAVREL_DIST");
  if (dist.empty()) throw std::runtime_error("KAVREL_DIST is not set");
  return windowsPath(dist) + L"\\Kavrel.3.exe";
}

std::wstring standinJava() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L'\\')) + L"\\java_standin.exe";
}

void copyFileOrThrow(const std::wstring& from, const std::wstring& to) {
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
    throw std::runtime_error("cannot copy " + narrow(from) + " to " + narrow(to) + ", error " +
                             std::to_string(GetLastError()));
  }
}

void writeFileOrThrow(const std::wstring& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool complete = file != INVALID_HANDLE_VALUE &&
                        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                        written == bytes.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!complete) throw std::runtime_error("cannot write " + narrow(path));
}

bool fileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
