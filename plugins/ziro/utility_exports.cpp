// The plug-in exports that the remote utility calls in its own process, all cdecl.
#include <windows.h>

#include "error_box.h"
#include "key_forwarding.h"
#include "module_handle.h"

extern "C" {

int __cdecl WhatKeysDoYouWant() { return static_cast<int>(ziro::kWantedKeys); }
int __cdecl UseWhenNotInFocus() { return 1; }
int __cdecl AreYouInFocus() { return 1; }
int __cdecl EnumerateProgrammableFunction() { return 0; }

int __cdecl Configure(HWND owner) {
  return MessageBoxA(owner, "Kavrel Ziro Remote Wonder plugin", "About", MB_OK);
}

int __cdecl HandleKey(DWORD, DWORD keyCode, DWORD keyState) {
  const ziro::KeyForward key = ziro::keyForward(keyCode, keyState);
  if (!key.forward) return 1;
  HWND window = FindWindowA(ziro::kHookWindowName, ziro::kHookWindowName);
  if (window == nullptr) {
    kavrel::showErrorBox("NULL wnd");
    // Posted to no window, the key would land in the utility's own queue as a key press there.
    return 0;
  }
  return PostMessageA(window, WM_KEYDOWN, key.wParam, 0);
}
}
