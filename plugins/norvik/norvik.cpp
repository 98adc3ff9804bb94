// The norvik receiver: opens a Norvik tuner through its library, linked at load time, and hands
// each key it reads to Java as a code.
#include <objbase.h>
#include <windows.h>

#include "dwusbapi.h"
#include "jni_callback.h"
#include "natives.h"
#include "norvik_box.h"
#include "norvik_read.h"

namespace {

kavrel::Settings settings{200, 300};
kavrel::RunSlot runSlot;
constexpr DWORD kGatedPauseMs = 20;
constexpr UINT kNoSystemBoxes = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

}  // namespace

KAVREL_SETTINGS_NATIVES(IgorPlug, settings)

extern "C" jint JNICALL KAVREL_NATIVE(IgorPlug, nativeRun)(JNIEnv* env, jobject receiver) {
  // Taken before the tuner is opened, which comes before putEvent is bound.
  const kavrel::RunSlot::Claim claim = runSlot.claim();
  if (!claim) return 0;
  SetErrorMode(kNoSystemBoxes);
  CoInitialize(nullptr);
  if (DW_InitDevCtl() != 0) {
    kavrel::showNorvikUnreachableBox();
    return 0;
  }
  DW_InitRCCtl();
  const kavrel::JavaCallback callback(env, receiver, kavrel::EventForm::Code);
  if (!callback.bound()) return 0;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  kavrel::JavaCodeSink sink(callback);
  kavrel::NorvikRead reader(frequency.QuadPart, settings, sink);
  for (;;) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    switch (reader.read(DW_ReadRCKey(), now.QuadPart)) {
      case kavrel::NorvikNext::ReadAtOnce:
        break;
      case kavrel::NorvikNext::PauseThenRead:
        Sleep(kGatedPauseMs);
        break;
      case kavrel::NorvikNext::End:
        return 0;
    }
  }
}
