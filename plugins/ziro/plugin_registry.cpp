// The registry step of nativeRun.
#include "plugin_registry.h"

#include <windows.h>

#include <string>

#include "error_box.h"
#include "module_handle.h"
#include "ziro_boxes.h"

namespace ziro {
namespace {

const char kPluginsKey[] = "Software\\Ziro Technologies\\Multimedia\\Remote Control\\Plug-Ins";
const char kOwnSubkey[] = "Kavrel";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kUtilityStart[] = "Ziro Remote Control";

void registryBox() { kavrel::showErrorBox("error opening registry"); }

bool setEnabled(HKEY key, DWORD enabled) {
  return RegSetValueExA(key, "Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enabled), sizeof enabled) ==
         ERROR_SUCCESS;
}

void disableOthers(HKEY plugins) {
  for (DWORD index = 0;; ++index) {
    char name[32];
    DWORD length = sizeof name;
    const LONG result = RegEnumKeyExA(plugins, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;  // a name longer than 31 characters is skipped
    // The end of the list, or a key deleted under the walk, which answers so at every index.
    if (result != ERROR_SUCCESS) return;
    if (lstrcmpiA(name, kOwnSubkey) == 0) continue;
    HKEY other = nullptr;
    if (RegOpenKeyExA(plugins, name, 0, KEY_ALL_ACCESS, &other) != ERROR_SUCCESS) {
      registryBox();
      continue;
    }
    if (!setEnabled(other, 0)) registryBox();
    RegCloseKey(other);
  }
}

void enableOwn(HKEY plugins) {
  HKEY own = nullptr;
  if (RegCreateKeyExA(plugins, kOwnSubkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &own,
                      nullptr) != ERROR_SUCCESS) {
    registryBox();
    return;
  }
  if (!setEnabled(own, 1)) registryBox();
  const std::string path = ownPath();
  if (RegSetValueExA(own, "Filename", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                     static_cast<DWORD>(path.size() + 1)) != ERROR_SUCCESS)
    registryBox();
  RegCloseKey(own);
}

void removeUtilityStart() {
  HKEY run = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_WRITE, &run) != ERROR_SUCCESS) return;
  RegDeleteValueA(run, kUtilityStart);
  RegCloseKey(run);
}

}  // namespace

bool registerAsOnlyPlugin() {
  HKEY plugins = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kPluginsKey, 0, KEY_ALL_ACCESS, &plugins) != ERROR_SUCCESS) {
    showUtilityMissingBox();
    return false;
  }
  disableOthers(plugins);
  enableOwn(plugins);
  RegCloseKey(plugins);
  removeUtilityStart();
  return true;
}

}  // namespace ziro
