// The natives of class MSI: the application's side of ziro. nativeRun makes ziro the utility's
// only plug-in and turns each key posted to the hook window into a putEvent call.
#include <jni.h>
#include <windows.h>

#include <atomic>

#include "hook_window.h"
#include "jni_callback.h"
#include "natives.h"
#include "pacing.h"
#include "plugin_registry.h"

namespace {

kavrel::Settings settings(200, 300);
kavrel::RunSlot runSlot;
// Kept across runs: the first key after loading always passes, later runs go on from the last.
std::atomic<int64_t> lastDelivery{0};

const kavrel::PacingRule kRule{0, kavrel::LastDeliveryMark::AtGatePass, false};

}  // namespace

KAVREL_SETTINGS_NATIVES(MSI, settings)

extern "C" jint JNICALL KAVREL_NATIVE(MSI, nativeRun)(JNIEnv* env, jobject receiver) {
  const kavrel::JavaCallback callback(env, receiver, kavrel::EventForm::Code);
  if (!callback.bound()) return 0;
  // One hook window at a time: a second run would make another beside it, with its boxes.
  const kavrel::RunSlot::Claim claim = runSlot.claim();
  if (!claim) return 0;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  if (!ziro::registerAsOnlyPlugin()) return 1;

  HWND window = ziro::createHookWindow();
  kavrel::PacingRule rule = kRule;
  rule.initialLastDelivery = lastDelivery.load();
  kavrel::Pacer pacer(rule, frequency.QuadPart);
  MSG message;
  for (;;) {
    const BOOL got = GetMessageA(&message, window, 0, 0);
    if (got == 0 || got == -1) return 0;
    if (message.message != WM_KEYDOWN) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
      continue;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (!pacer.admit(now.QuadPart, settings.callbackFrequency())) continue;
    lastDelivery.store(pacer.lastDelivery());
    const bool repeat = pacer.isRepeat(settings.repeatGap());
    callback.deliverCode(static_cast<int32_t>(message.wParam), repeat);
  }
}

extern "C" void JNICALL KAVREL_NATIVE(MSI, nativeClose)(JNIEnv*, jobject) {}
