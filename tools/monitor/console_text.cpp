// Writing the monitor's UTF-8 text to a console or to a redirected stream.
#include "console_text.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "catalogue.h"
#include "language_choice.h"

namespace monitor {
namespace {

std::wstring widened(const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

void write(FILE* stream, DWORD standardHandle, const std::string& text) {
  const HANDLE handle = GetStdHandle(standardHandle);
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    std::fflush(stream);
    const std::wstring wide = widened(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // The C runtime's text mode keeps the CRLF line ends that redirected output has always had.
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
}

}  // namespace

void writeOut(const std::string& text) { write(stdout, STD_OUTPUT_HANDLE, text); }
void writeError(const std::string& text) { write(stderr, STD_ERROR_HANDLE, text); }

int fail(const std::string& message) {
  writeError(say(Msg::ErrorLine, {message}) + "\n");
  return 1;
}

void chooseLanguageFor(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  setLanguage(chooseLanguage(languageOption(args), GetUserDefaultUILanguage()));
}

}  // namespace monitor
