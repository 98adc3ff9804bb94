// The Beholder receiver: polls the tuner maker's library, bound while the plug-in is loaded, and
// hands each key code to Java as an array of one element.
#include <windows.h>

#include "beholder_box.h"
#include "beholder_poll.h"
#include "beholdrc_binding.h"
#include "jni_callback.h"
#include "natives.h"

namespace {

kavrel::Settings settings{200, 300};
kavrel::RunSlot runSlot;
constexpr DWORD kPollPauseMs = 30;

}  // namespace

// The mingw start-up code calls this after constructing the statics and before destroying them.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    kavrel::bindBeholdRc();
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // Only an unload by FreeLibrary: when the process ends, the library may already be detached,
    // and the system reclaims it anyway.
    kavrel::releaseBeholdRc();
  }
  return TRUE;
}

KAVREL_SETTINGS_NATIVES(Beholder, settings)

extern "C" void JNICALL KAVREL_NATIVE(Beholder, nativeCloseDevice)(JNIEnv*, jobject) {}

extern "C" jint JNICALL KAVREL_NATIVE(Beholder, nativeRun)(JNIEnv* env, jobject receiver) {
  const kavrel::JavaCallback callback(env, receiver, kavrel::EventForm::Array);
  if (!callback.bound()) return 0;
  // The loop never returns: a later run would reopen the card under it.
  const kavrel::RunSlot::Claim claim = runSlot.claim();
  if (!claim) return 0;
  if (!kavrel::openBeholderCard()) {
    kavrel::showBeholderMissingBox();
    return 0;
  }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  kavrel::JavaTrainSink sink(callback);
  kavrel::BeholderPoll poll(frequency.QuadPart, settings, sink);
  for (;;) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (poll.poll(kavrel::readBeholderCode(), now.QuadPart)) Sleep(kPollPauseMs);
  }
}
