// The Tandem2 receiver: reads the period bytes of a virtual-COM-port receiver one at a time and
// hands each burst to the application as a cleaned pulse train; finds the receiver's port.
#include <windows.h>

#include <cstdint>

#include "jni_callback.h"
#include "line_settings.h"
#include "natives.h"
#include "serial_port.h"
#include "tandem2_discovery.h"
#include "tandem2_loop.h"
#include "unique_handle.h"

namespace {

kavrel::Settings settings{200, 300};
kavrel::StopFlag stopFlag;
kavrel::RunSlot runSlot;

constexpr DWORD kLineSettleMs = 20;

int64_t counterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

}  // namespace

KAVREL_SETTINGS_NATIVES(Tandem2, settings)

extern "C" void JNICALL KAVREL_NATIVE(Tandem2, nativeCloseDevice)(JNIEnv*, jobject) { stopFlag.lower(); }

extern "C" jstring JNICALL KAVREL_NATIVE(Tandem2, nativeFindDevice)(JNIEnv* env, jobject, jstring hint) {
  return kavrel::findTandem2Port(env, hint);
}

extern "C" jint JNICALL KAVREL_NATIVE(Tandem2, nativeRun)(JNIEnv* env, jobject receiver, jstring portName) {
  const kavrel::JavaCallback callback(env, receiver, kavrel::EventForm::Array);
  if (!callback.bound()) return 0;
  const kavrel::RunSlot::Claim claim = runSlot.claim();
  if (!claim) return 0;

  kavrel::UniqueHandle port(kavrel::openSerialPort(env, portName, kavrel::PortPath::Device, 0));
  if (!port) return 0;
  kavrel::applyTandem2Line(port.get(), kavrel::ParityCheck::AsPortHasIt);
  Sleep(kLineSettleMs);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  kavrel::JavaTrainSink sink(callback);
  kavrel::Tandem2Loop loop(frequency.QuadPart, settings, sink);

  // Each read gives up within about 1 ms, so a close is noticed promptly; a burst still being
  // gathered is dropped.
  stopFlag.raise();
  while (stopFlag.raised()) {
    uint8_t periodByte = 0;
    DWORD received = 0;
    if (!ReadFile(port.get(), &periodByte, 1, &received, nullptr)) break;
    if (received == 1) loop.periodByte(periodByte, counterNow());
  }
  return port.close();
}
