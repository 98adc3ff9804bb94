// The EdgeLine receiver: times the edges of one modem-status line of a serial port. Built three
// times; EDGELINE_EVENT names the line's communication event (CTS, DSR or DCD) and
// EDGELINE_OPEN_FAILURE_BOX whether a port that cannot be opened is reported in a box.
#include <windows.h>

#include "edge_line_loop.h"
#include "edge_timing_run.h"
#include "natives.h"

namespace {

kavrel::Settings settings{200, 300};
kavrel::StopFlag stopFlag;
kavrel::RunSlot runSlot;

const kavrel::EdgeTimingReceiver kEdgeLine{kavrel::PortPath::Device, EDGELINE_EVENT, kavrel::kEdgeLineQuietMs,
                                           EDGELINE_OPEN_FAILURE_BOX ? "Failed to open COM port" : nullptr,
                                           &kavrel::makeEdgeLoop<kavrel::EdgeLineLoop>};

}  // namespace

KAVREL_SETTINGS_NATIVES(EdgeLine, settings)

extern "C" void JNICALL KAVREL_NATIVE(EdgeLine, nativeCloseDevice)(JNIEnv*, jobject) { stopFlag.lower(); }

extern "C" jint JNICALL KAVREL_NATIVE(EdgeLine, nativeRun)(JNIEnv* env, jobject receiver, jstring portName) {
  return kavrel::runEdgeTiming(env, receiver, portName, kEdgeLine, {settings, stopFlag, runSlot});
}
