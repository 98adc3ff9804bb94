// ziro's side in the application: nativeRun's hidden window and message loop, with the stand-in
// utility having loaded ziro as its plug-in, as a user's utility does, and pressing no key.
#include <windows.h>

#include "plugin_run.h"
#include "wait_for.h"

namespace benchidle {
namespace {

// An emulated machine starting a dozen Wine processes at once takes seconds over a process's first
// window, well past the settling time (6.5 s has been seen), and over starting the utility.
constexpr int kLimitMs = 60'000;

// The stand-in utility run as the Wine tests run it: it loads the library that the registry names
// for the enabled plug-in and asks it the utility's questions. Its exit status, or why it has none.
LoopStart utilityLoadsZiro() {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // Its answers are no figure: kept off this program's output, which the benchmark reads.
  const HANDLE nothing = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = nothing;
  PROCESS_INFORMATION process{};
  std::string commandLine = "\"" + standinsFolder() + "\\remote-utility.exe\" answers";
  const BOOL created =
      CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(nothing);
  if (!created) return {false, "the stand-in utility does not start"};
  DWORD status = STILL_ACTIVE;
  if (WaitForSingleObject(process.hProcess, kLimitMs) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  if (status == 0) return {true, ""};
  return {false, status == 3 ? "the stand-in utility loads no plug-in from the registry"
                             : "the stand-in utility ends with status " + std::to_string(status)};
}

}  // namespace

LoopStart startZiro(const std::string&) {
  // The key the Remote Wonder utility's installer makes; without it nativeRun shows its box.
  HKEY plugins = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Ziro Technologies\\Multimedia\\Remote Control\\Plug-Ins", 0, nullptr,
                      0, KEY_ALL_ACCESS, nullptr, &plugins, nullptr) != ERROR_SUCCESS)
    return {false, "cannot make the utility's Plug-Ins key"};
  RegCloseKey(plugins);
  const LoopStart started = startNativeRun(new PluginRun("ziro.dll", "MSI", jnihost::PutEventForms::Code));
  if (!started.running) return started;
  if (!wine_tests::waitFor([] { return FindWindowA("KavrelZiroHookWindow", "KavrelZiroHookWindow") != nullptr; },
                           kLimitMs)) {
    const std::string box = boxShown();
    return {false, "nativeRun runs but its window is missing after " + std::to_string(kLimitMs / 1000) + " s" +
                       (box.empty() ? "" : "; it shows " + box)};
  }
  // ziro registered itself during nativeRun; only now does the utility find it.
  return utilityLoadsZiro();
}

}  // namespace benchidle
