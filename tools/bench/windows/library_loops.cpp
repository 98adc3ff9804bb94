// The loops on makers' libraries, each on its scriptable stand-in told to report no key for ever:
// the loop's own pauses are real (no virtual clock is patched in).
#include <windows.h>

#include <climits>

#include "averapi_control.h"
#include "beholdrc_control.h"
#include "mivor_control.h"
#include "plugin_run.h"
#include "test_folders.h"

namespace benchidle {
namespace {

std::string vendorFolder() { return standinsFolder() + "\\vendor\\full"; }

}  // namespace

LoopStart startBeholder(const std::string&) {
  putOnPath(vendorFolder());
  auto* control = wine_tests::loadStandinFrom<vendorlib::BeholdRcControl>(vendorFolder(), "BeholdRC.dll");
  if (control == nullptr) return {false, "no stand-in BeholdRC.dll"};
  control->cardCount = 1;
  control->openResults[0] = 1;  // opened; with no codes scripted every poll answers -1, no key
  return startNativeRun(new PluginRun("beholder.dll", "Beholder", jnihost::PutEventForms::Array));
}

LoopStart startUsbkeys(const std::string&) {
  putOnPath(vendorFolder());
  auto* control = wine_tests::loadStandinFrom<vendorlib::MivorControl>(vendorFolder(), "mivor.dll");
  if (control == nullptr) return {false, "no stand-in mivor.dll"};
  control->afterScript = {0, 0, {}};  // the receiver answers, with nothing received
  return startNativeRun(new PluginRun("usbkeys.dll", "IgorPlug", jnihost::PutEventForms::Array));
}

LoopStart startVidchip(const std::string&) {
  putOnPath(vendorFolder());
  auto* control = wine_tests::loadStandinFrom<vendorlib::AverApiControl>(vendorFolder(), "averapi.dll");
  if (control == nullptr) return {false, "no stand-in averapi.dll"};
  control->reads[0] = {0, 0};  // read, key byte 0: no key
  control->readCount = 1;
  control->replays = INT_MAX;
  return startNativeRun(new PluginRun("vidchip.dll", "Aver30x", jnihost::PutEventForms::Code));
}

}  // namespace benchidle
