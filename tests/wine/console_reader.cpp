// Runs a program in a console of its own and prints what that console then shows, as UTF-8: the
// characters a user would see, whatever bytes the program wrote.
//   console_reader PROGRAM [ARG...]   (exit status: the program's)
// The console's code page is 437, which has no Cyrillic: only text written through the
// wide-character calls arrives there as sent.
#include <windows.h>

#include <string>

namespace {

constexpr SHORT kColumns = 250;
constexpr SHORT kRows = 800;

std::wstring widened(const char* text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
  wide.resize(wide.size() - 1);
  return wide;
}

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], length, nullptr, nullptr);
  return bytes;
}

void say(HANDLE out, const std::string& text) {
  DWORD written = 0;
  WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc < 2) {
    say(report, "usage: console_reader PROGRAM [ARG...]\n");
    return 2;
  }
  FreeConsole();
  if (!AllocConsole()) {
    say(report, "console_reader: no console (error " + std::to_string(GetLastError()) + ")\n");
    return 2;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, 0, nullptr);
  SetConsoleOutputCP(437);
  SetConsoleScreenBufferSize(console, COORD{kColumns, kRows});

  std::wstring commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? L" \"" : L"\"") + widened(argv[i]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = console;
  startup.hStdError = console;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
    say(report, "console_reader: cannot start the program (error " + std::to_string(GetLastError()) + ")\n");
    return 2;
  }
  WaitForSingleObject(child.hProcess, 60'000);
  DWORD status = 2;
  GetExitCodeProcess(child.hProcess, &status);

  std::string shown;
  size_t pendingBlankLines = 0;
  for (SHORT row = 0; row < kRows; ++row) {
    std::wstring line(kColumns, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, &line[0], kColumns, COORD{0, row}, &read);
    line.resize(line.find_last_not_of(L' ') == std::wstring::npos ? 0 : line.find_last_not_of(L' ') + 1);
    if (line.empty()) {
      ++pendingBlankLines;
      continue;
    }
    shown += std::string(pendingBlankLines, '\n') + utf8(line) + "\n";
    pendingBlankLines = 0;
  }
  say(report, shown);
  return static_cast<int>(status);
}
