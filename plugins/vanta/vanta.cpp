// The Vanta receiver: times the edges of DSR on a serial port opened by its bare name (COM10 and
// above by the device path), and finds the port by the receiver's loop-back wiring.
#include <windows.h>

#include "edge_timing_run.h"
#include "natives.h"
#include "vanta_discovery.h"
#include "vanta_loop.h"

namespace {

kavrel::Settings settings{200, 300};
kavrel::StopFlag stopFlag;
kavrel::RunSlot runSlot;

const kavrel::EdgeTimingReceiver kVanta{kavrel::PortPath::BareUpToCom9, EV_DSR, kavrel::kVantaQuietMs, nullptr,
                                        &kavrel::makeEdgeLoop<kavrel::VantaLoop>};

}  // namespace

KAVREL_SETTINGS_NATIVES(Vanta, settings)

extern "C" void JNICALL KAVREL_NATIVE(Vanta, nativeCloseDevice)(JNIEnv*, jobject) { stopFlag.lower(); }

extern "C" jint JNICALL KAVREL_NATIVE(Vanta, nativeRun)(JNIEnv* env, jobject receiver, jstring portName) {
  return kavrel::runEdgeTiming(env, receiver, portName, kVanta, {settings, stopFlag, runSlot});
}

extern "C" jstring JNICALL KAVREL_NATIVE(Vanta, nativeFindDevice)(JNIEnv* env, jobject, jstring hint) {
  return kavrel::findVantaPort(env, hint);
}
