// A stand-in for the remote utility, in a process of its own: loads the library that the
// registry names for the enabled plug-in, as the utility does, and calls its cdecl exports.
//   remote-utility answers                 prints the four fixed answers
//   remote-utility configure HWND          Configure with an owner window, prints its result and box
//   remote-utility key CODE STATE [WAITMS CODE STATE]...   HandleKey, prints each result, then
//                                          the boxes it showed and the keys left in its own queue
// Numbers may be decimal or 0x-hexadecimal. Exits 3 when no enabled plug-in can be loaded.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "box_watcher.h"

namespace {

const char kPluginsKey[] = "Software\\Ziro Technologies\\Multimedia\\Remote Control\\Plug-Ins";

// The library of the first plug-in whose "Enabled" is 1.
std::string enabledPlugin() {
  HKEY plugins = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kPluginsKey, 0, KEY_READ, &plugins) != ERROR_SUCCESS) return "";
  std::string found;
  for (DWORD index = 0; found.empty(); ++index) {
    char name[256];
    DWORD length = sizeof name;
    const LONG result = RegEnumKeyExA(plugins, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) continue;
    DWORD enabled = 0, size = sizeof enabled;
    if (RegGetValueA(plugins, name, "Enabled", RRF_RT_REG_DWORD, nullptr, &enabled, &size) != ERROR_SUCCESS ||
        enabled != 1)
      continue;
    char file[4096];
    size = sizeof file;
    if (RegGetValueA(plugins, name, "Filename", RRF_RT_REG_SZ, nullptr, file, &size) == ERROR_SUCCESS) found = file;
  }
  RegCloseKey(plugins);
  return found;
}

std::string utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

unsigned long number(const char* text) { return std::strtoul(text, nullptr, 0); }

typedef int(__cdecl* NoArguments)();
typedef int(__cdecl* ConfigureFunction)(HWND);
typedef int(__cdecl* HandleKeyFunction)(DWORD, DWORD, DWORD);

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  _setmode(_fileno(stdout), _O_BINARY);  // plain \n, as the tests compare
  const std::string file = enabledPlugin();
  HMODULE plugin = file.empty() ? nullptr : LoadLibraryA(file.c_str());
  if (plugin == nullptr) {
    std::printf("no plug-in loaded from \"%s\"\n", file.c_str());
    return 3;
  }
  const std::string command = argv[1];
  if (command == "answers") {
    for (const char* name : {"WhatKeysDoYouWant", "UseWhenNotInFocus", "AreYouInFocus", "EnumerateProgrammableFunction"}) {
      auto f = reinterpret_cast<NoArguments>(reinterpret_cast<void*>(GetProcAddress(plugin, name)));
      std::printf("%s %d\n", name, f ? f() : -1);
    }
  } else if (command == "configure" && argc == 3) {
    auto f = reinterpret_cast<ConfigureFunction>(reinterpret_cast<void*>(GetProcAddress(plugin, "Configure")));
    boxwatcher::BoxWatcher boxes;
    std::printf("Configure %d\n", f ? f(reinterpret_cast<HWND>(number(argv[2]))) : -1);
    for (const boxwatcher::Box& box : boxes.boxes())
      std::printf("box %s: %s\n", utf8(box.caption).c_str(), utf8(box.text).c_str());
  } else if (command == "key") {
    auto f = reinterpret_cast<HandleKeyFunction>(reinterpret_cast<void*>(GetProcAddress(plugin, "HandleKey")));
    if (!f) return 2;
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue exists from now on
    boxwatcher::BoxWatcher boxes;
    for (int i = 2; i + 1 < argc;) {
      std::printf("HandleKey %d\n", f(0, number(argv[i]), number(argv[i + 1])));
      std::fflush(stdout);
      i += 2;
      if (i + 2 < argc) Sleep(number(argv[i++]));
    }
    for (const boxwatcher::Box& box : boxes.boxes())
      std::printf("box %s: %s\n", utf8(box.caption).c_str(), utf8(box.text).c_str());
    int queued = 0;
    while (PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) ++queued;
    std::printf("queued keys %d\n", queued);
  } else {
    return 2;
  }
  return 0;
}
