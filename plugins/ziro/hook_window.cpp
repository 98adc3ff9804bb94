// The hook window's class and window.
#include "hook_window.h"

#include <cstdio>

#include "error_box.h"
#include "key_forwarding.h"

namespace ziro {

HWND createHookWindow() {
  HINSTANCE mainModule = GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &DefWindowProcA;
  windowClass.hInstance = mainModule;
  windowClass.lpszClassName = kHookWindowName;
  if (RegisterClassExA(&windowClass) == 0) {
    char caption[8];
    std::snprintf(caption, sizeof caption, "%d", static_cast<int>(GetLastError()));
    kavrel::showErrorBox("RegisterClassEx() failed", caption);
  }
  HWND window = CreateWindowExA(0, kHookWindowName, kHookWindowName, 0, 0, 0, 0, 0, nullptr, nullptr, mainModule, nullptr);
  if (window == nullptr) kavrel::showErrorBox("Creating window failed");
  return window;
}

}  // namespace ziro
