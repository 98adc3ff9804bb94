// Creates the runtime's process hidden, in Kavrel.3's directory, and does not wait for it.
#include "java_start.h"

#include <windows.h>

bool startJava(const std::wstring& javaPath, const std::wstring& workingDirectory) {
  // The executable is named explicitly, so the command line is only what the runtime reads;
  // CreateProcessW may write into it, hence a copy of our own.
  wchar_t commandLine[] = L"java -Xverify:none -jar kavrel.3.jar doLog";

  STARTUPINFOW startup{};
  static_assert(sizeof startup == 68, "the start-up information of a 32-bit program");
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;  // the runtime's console window starts hidden
  PROCESS_INFORMATION process{};

  if (!CreateProcessW(javaPath.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr,
                      workingDirectory.c_str(), &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}
