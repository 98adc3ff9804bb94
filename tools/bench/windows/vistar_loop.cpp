// vistar's loop on the stand-in cardpult.dll, told to report no key for ever: the loop's own
// pauses are real (no virtual clock is patched in).
#include <windows.h>

#include "cardpult_control.h"
#include "plugin_run.h"
#include "test_folders.h"

namespace benchidle {

LoopStart startVistar(const std::string&) {
  // vistar.dll is linked against cardpult.dll and finds it beside itself, as a user installs it.
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "kavrel-bench-vistar";
  CreateDirectoryA(folder.c_str(), nullptr);
  if (!CopyFileA(wine_tests::distPath("vistar.dll").c_str(), (folder + "\\vistar.dll").c_str(), FALSE) ||
      !CopyFileA((standinsFolder() + "\\cardpult\\cardpult.dll").c_str(), (folder + "\\cardpult.dll").c_str(), FALSE))
    return {false, "cannot put vistar.dll beside the stand-in cardpult.dll"};
  auto* control = wine_tests::loadStandinFrom<cardpultstandin::CardPultControl>(folder, "cardpult.dll");
  if (control == nullptr) return {false, "no stand-in cardpult.dll"};
  lstrcpynA(control->devices[0].name, "VISTAR CAPTURE", sizeof control->devices[0].name);
  control->deviceCount = 1;  // selected; with no codes scripted every poll gives 255, no key
  return startNativeRun(new PluginRun("vistar.dll", "Vistar", jnihost::PutEventForms::Array, folder));
}

}  // namespace benchidle
