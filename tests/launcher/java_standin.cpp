// Stands in for the Java runtime's launcher: writes down how it was started (command line, working
// directory, its own path, start-up show flags) and stays alive until the test releases it.
#include <windows.h>

#include <string>

namespace {

std::wstring environmentValue(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

std::wstring currentDirectory() {
  std::wstring directory(GetCurrentDirectoryW(0, nullptr), L'\0');
  directory.resize(GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data()));
  return directory;
}

std::wstring ownPath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

std::string utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

// Written whole under another name and then renamed, so a reader never sees half a record.
bool writeRecord(const std::wstring& path, const std::string& record) {
  const std::wstring partial = path + L".partial";
  const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool complete = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written,
                                  nullptr) &&
                        written == record.size();
  CloseHandle(file);
  return complete && MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int wmain() {
  const std::wstring recordPath = environmentValue(L"KAVREL_STANDIN_RECORD");
  if (recordPath.empty()) return 3;

  STARTUPINFOW startup{};
  GetStartupInfoW(&startup);
  const std::wstring record = L"command=" + std::wstring(GetCommandLineW()) +
                              L"\ndirectory=" + currentDirectory() +
                              L"\nmodule=" + ownPath() +
                              L"\nflags=" + std::to_wstring(startup.dwFlags) +
                              L"\nshow=" + std::to_wstring(startup.wShowWindow) +
                              L"\npid=" + std::to_wstring(GetCurrentProcessId()) + L"\n";
  if (!writeRecord(recordPath, utf8(record))) return 4;

  const HANDLE release =
      OpenEventW(SYNCHRONIZE, FALSE, environmentValue(L"KAVREL_STANDIN_RELEASE").c_str());
  if (release != nullptr) WaitForSingleObject(release, 60000);
  return 0;
}
