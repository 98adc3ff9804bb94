// The Vistar receiver: finds the Vistar card among cardpult's capture devices, selects it and
// polls its remote, handing each key to Java as an array of one element.
#include <windows.h>

#include "card_pult_client.h"
#include "error_box.h"
#include "jni_callback.h"
#include "natives.h"
#include "key_array_poll.h"
#include "vistar_key.h"
#include "vistar_search.h"

namespace {

kavrel::Settings settings{200, 300};
kavrel::RunSlot runSlot;
constexpr DWORD kPollPauseMs = 20;
// cardpult keeps its state process-wide; the object is only its handle and is never destroyed.
CCardPult* remote = nullptr;

}  // namespace

KAVREL_SETTINGS_NATIVES(Vistar, settings)

extern "C" void JNICALL KAVREL_NATIVE(Vistar, nativeCloseDevice)(JNIEnv*, jobject) {}

extern "C" jint JNICALL KAVREL_NATIVE(Vistar, nativeRun)(JNIEnv* env, jobject receiver) {
  const kavrel::JavaCallback callback(env, receiver, kavrel::EventForm::Array);
  if (!callback.bound()) return 0;
  // A second selection would release the filter the running loop polls, from another thread.
  const kavrel::RunSlot::Claim claim = runSlot.claim();
  if (!claim) return 0;
  remote = new CCardPult;
  remote->SelectDevice(kavrel::findVistarDevice([](uint32_t index) { return remote->GetDeviceName(index); }));
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  kavrel::JavaTrainSink sink(callback);
  kavrel::KeyArrayPoll poll(frequency.QuadPart, settings, sink);
  for (;;) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    unsigned char keyByte = kavrel::kNoCardKey;
    if (remote->GetCode(&keyByte) != 0) {
      kavrel::showErrorBox("remote->GetCode error", "Kavrel error");
      return 0;
    }
    if (poll.poll(kavrel::vistarKeyCode(keyByte), now.QuadPart)) Sleep(kPollPauseMs);
  }
}
