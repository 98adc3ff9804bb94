// The usbkeys receiver: polls the IgorPlug-type receiver's driver library for pulse durations,
// cleans each batch into a pulse train for Java, and sets the receiver up again when it stops
// answering.
#include <windows.h>

#include "jni_callback.h"
#include "mivor_binding.h"
#include "natives.h"
#include "usbkeys_batch.h"
#include "usbkeys_box.h"

namespace {

kavrel::Settings settings{200, 300};
kavrel::RunSlot runSlot;

// The receiver's rate as its library expects it, not the standard 57600.
constexpr int32_t kReceiverBaud = 57692;
constexpr DWORD kPollPauseMs = 20;
constexpr DWORD kRecoveryPauseMs = 100;
constexpr int kRecoveryAttempts = 150;
constexpr int32_t kStatusRead = 0;

struct Reader {
  kavrel::MivorEntries library;
  uint8_t buffer[kavrel::kUsbkeysReadBuffer] = {};
  int32_t count = 0;

  int32_t read() { return library.getInfraCode(buffer, static_cast<int32_t>(sizeof buffer), &count); }

  // True once the receiver answers again; what that read brought is not delivered.
  bool recover() {
    for (int attempt = 0; attempt < kRecoveryAttempts; ++attempt) {
      Sleep(kRecoveryPauseMs);
      library.setBaud(kReceiverBaud);
      if (read() == kStatusRead) return true;
    }
    return false;
  }
};

}  // namespace

KAVREL_SETTINGS_NATIVES(IgorPlug, settings)

extern "C" jint JNICALL KAVREL_NATIVE(IgorPlug, nativeRun)(JNIEnv* env, jobject receiver) {
  // Taken before the library is loaded or called, which comes before putEvent is bound.
  const kavrel::RunSlot::Claim claim = runSlot.claim();
  if (!claim) return 0;
  Reader reader;
  if (!kavrel::bindMivor(reader.library)) {
    kavrel::showMivorMissingBox();
    return 0;
  }
  const kavrel::JavaCallback callback(env, receiver, kavrel::EventForm::Array);
  if (!callback.bound()) return 0;
  reader.library.setBaud(kReceiverBaud);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  kavrel::JavaTrainSink sink(callback);
  kavrel::UsbkeysBatch batch(frequency.QuadPart, settings, sink);
  for (;;) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const int32_t status = reader.read();
    switch (batch.read(status, reader.buffer, reader.count, now.QuadPart)) {
      case kavrel::UsbkeysNext::ReadAtOnce:
        break;
      case kavrel::UsbkeysNext::PauseThenRead:
        Sleep(kPollPauseMs);
        break;
      case kavrel::UsbkeysNext::Recover:
        if (!reader.recover()) return 0;
        break;
    }
  }
}
