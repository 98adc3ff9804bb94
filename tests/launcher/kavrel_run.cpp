// The box watcher: a box belongs to Kavrel.3's process, so its top-level windows are looked up by
// process id while it runs; a shown box keeps Kavrel.3 alive, so none can be missed.
#include "kavrel_run.h"

#include <algorithm>
#include <set>

namespace {

constexpr DWORD allowedMilliseconds = 15000;

std::wstring windowText(HWND window) {
  wchar_t text[2048] = {};
  GetWindowTextW(window, text, 2048);
  return text;
}

struct WindowSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK collectWindowsOfProcess(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId) search->found.push_back(window);
  return TRUE;
}

std::vector<wchar_t> environmentBlock(const LaunchSettings& settings) {
  std::vector<std::pair<std::wstring, std::wstring>> replaced = settings.extraEnvironment;
  replaced.emplace_back(L"PATH", settings.path);
  const auto isReplaced = [&](const std::wstring& entry) {
    return std::any_of(replaced.begin(), replaced.end(), [&](const auto& variable) {
      const std::wstring prefix = variable.first + L"=";
      return entry.size() >= prefix.size() &&
             CompareStringOrdinal(entry.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
    });
  };

  std::vector<wchar_t> block;
  wchar_t* own = GetEnvironmentStringsW();
  for (const wchar_t* entry = own; *entry != L'\0'; entry += wcslen(entry) + 1) {
    if (!isReplaced(entry)) block.insert(block.end(), entry, entry + wcslen(entry) + 1);
  }
  FreeEnvironmentStringsW(own);
  for (const auto& [name, value] : replaced) {
    const std::wstring entry = name + L"=" + value;
    block.insert(block.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
  }
  block.push_back(L'\0');
  return block;
}

}  // namespace

KavrelRun runKavrel(const LaunchSettings& settings) {
  KavrelRun run;
  std::wstring commandLine = L"\"" + settings.program + L"\"";
  if (!settings.arguments.empty()) commandLine += L" " + settings.arguments;
  std::vector<wchar_t> environment = environmentBlock(settings);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = settings.showWindow;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(settings.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, environment.data(),
                      settings.currentDirectory.c_str(), &startup, &process)) {
    run.startError = GetLastError();
    return run;
  }
  run.started = true;
  CloseHandle(process.hThread);

  std::set<HWND> seen;
  const DWORD start = GetTickCount();
  for (;;) {
    const bool ended = WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
    WindowSearch search{process.dwProcessId, {}};
    EnumWindows(collectWindowsOfProcess, reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.found) {
      // A box not yet shown is looked at again on the next round.
      if (!IsWindowVisible(window) || !seen.insert(window).second) continue;
      wchar_t className[256] = {};
      GetClassNameW(window, className, 256);
      if (std::wstring(className) != L"#32770") {
        run.otherWindowClasses.push_back(className);
        continue;
      }
      run.boxes.push_back({windowText(window), windowText(GetDlgItem(window, 0xFFFF))});
      PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
    if (ended) break;
    if (GetTickCount() - start > allowedMilliseconds) {
      TerminateProcess(process.hProcess, 0xDEAD);
      WaitForSingleObject(process.hProcess, 5000);
      CloseHandle(process.hProcess);
      return run;
    }
  }
  run.ended = true;
  GetExitCodeProcess(process.hProcess, &run.exitStatus);
  CloseHandle(process.hProcess);
  return run;
}

std::wstring systemPathWith(const std::vector<std::wstring>& folders) {
  wchar_t system[MAX_PATH] = {};
  wchar_t windows[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  GetWindowsDirectoryW(windows, MAX_PATH);
  std::wstring path = std::wstring(system) + L";" + windows + L";" + system + L"\\wbem";
  for (const std::wstring& folder : folders) path += L";" + folder;
  return path;
}
