// skyvane's reader on a connection whose port is quiet: the stand-in Bluetooth stack connects a
// device on the given COM port, which never sends a key.
#include <windows.h>

#include <cstdlib>

#include "plugin_run.h"

namespace benchidle {

LoopStart startSkyvane(const std::string& port) {
  // skyvane.dll imports btfunc.dll: the stand-in, loaded first, is the copy it gets.
  putOnPath(standinsFolder());
  const HMODULE stack = LoadLibraryA((standinsFolder() + "\\btfunc.dll").c_str());
  using Connect = BOOL(__cdecl*)(DWORD connection, BYTE port);
  const auto connect = stack ? reinterpret_cast<Connect>(reinterpret_cast<void*>(GetProcAddress(stack, "StandIn_Connect"))) : nullptr;
  if (connect == nullptr) return {false, "no stand-in btfunc.dll"};
  auto* run = new PluginRun("skyvane.dll", "Skyvane", jnihost::PutEventForms::Code);
  using BoolRun = jboolean(JNICALL*)(JNIEnv*, jobject);
  if (!run->dll.native<BoolRun>("Skyvane", "nativeRun", 8)(run->host.env(), run->receiver))
    return {false, "registration with the stand-in stack failed"};
  const int number = std::atoi(port.c_str() + (port.rfind("COM", 0) == 0 ? 3 : 0));
  if (!connect(1, static_cast<BYTE>(number))) return {false, "no connection callback registered"};
  Sleep(kSettleMs);
  if (run->host.attachedThreads() != 1) return {false, "no reader thread on the connection"};
  return {true, ""};
}

}  // namespace benchidle
