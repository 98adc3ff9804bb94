// The Aver30x receiver: polls the AVerMedia tuners' library, linked at load time, for key bytes
// and hands each key to Java as a code.
#include <objbase.h>
#include <windows.h>

#include "averapi.h"
#include "jni_callback.h"
#include "natives.h"
#include "vidchip_boxes.h"
#include "vidchip_poll.h"

namespace {

kavrel::Settings settings{200, 300};
kavrel::RunSlot runSlot;
constexpr DWORD kPollPauseMs = 10;

}  // namespace

KAVREL_SETTINGS_NATIVES(Aver30x, settings)

extern "C" void JNICALL KAVREL_NATIVE(Aver30x, nativeClose)(JNIEnv*, jobject) { AVER_Free(); }

extern "C" jint JNICALL KAVREL_NATIVE(Aver30x, nativeRun)(JNIEnv* env, jobject receiver) {
  const kavrel::JavaCallback callback(env, receiver, kavrel::EventForm::Code);
  if (!callback.bound()) return 0;
  const kavrel::RunSlot::Claim claim = runSlot.claim();
  if (!claim) return 0;
  CoInitialize(nullptr);
  // Reading starts even so: the library may still answer.
  if (AVER_HWInit() != 0) kavrel::showAverTunerMissingBox();
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  kavrel::JavaCodeSink sink(callback);
  kavrel::VidchipPoll poll(frequency.QuadPart, settings, sink);
  for (;;) {
    uint8_t keyByte = 0;
    if (AVER_GetRemoteData(&keyByte) != 0) {
      kavrel::showAverTunerErrorBox();
      return 0;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (poll.poll(keyByte, now.QuadPart)) Sleep(kPollPauseMs);
  }
}
