// pcikeys1's loop on the stand-in tuner machine with one card whose remote sends nothing. The
// machine's clock is held from the start, so every 20 ms wait of the loop is a real one.
#include <windows.h>

#include "direct_caller.h"
#include "plugin_library.h"
#include "plugin_run.h"
#include "tuner_machine.h"

namespace benchidle {
namespace {

int WINAPI ignoreCode(int, int) { return 0; }

}  // namespace

LoopStart startPcikeys(const std::string&) {
  // Never freed: the loop runs until the process ends.
  auto* dll = new wine_tests::PluginLibrary("pcikeys1.dll");
  auto* machine = new tunercard::TunerMachine(dll->module());
  machine->devices = {tunercard::saa7134Card(0xE0000000, 11)};
  machine->keepRequests = false;
  machine->holdFrom(0);
  auto* api = new DirectInterface{};
  if (!findDirectInterface(dll->module(), api)) return {false, "pcikeys1.dll lacks its direct interface"};
  auto* receiving = new ReceivingThread{api, &ignoreCode, 0, 0, 0, 0};
  const HANDLE thread = beginReceivingThread(receiving);
  if (thread == nullptr) return {false, "no thread for Start"};
  CloseHandle(thread);
  if (!machine->waitForHold(30'000) || receiving->startReturned) return {false, "Start did not reach its polling"};
  Sleep(kSettleMs);
  if (receiving->startReturned) return {false, "Start returned before the measurement"};
  return {true, ""};
}

}  // namespace benchidle
