// The EdgeLine receiver: times the edges of one modem-status line of a serial port. Built three
// times; EDGELINE_EVENT names the line's communication event (CTS, DSR or DCD) and
// EDGELINE_OPEN_FAILURE_BOX whether a port that cannot be opened is reported in a box.
#include <windows.h>

#include "comm_event_wait.h"
#include "edge_line_loop.h"
#include "error_box.h"
#include "jni_callback.h"
#include "natives.h"
#include "serial_port.h"
#include "unique_handle.h"

namespace {

kavrel::Settings settings{200, 300};
kavrel::StopFlag stopFlag;
kavrel::RunSlot runSlot;

// DTR and RTS are driven on while the port is open, as the receiver may draw power from them;
// nothing else of the port's configuration is touched.
void driveDtrAndRts(HANDLE port) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(port, &dcb);
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  SetCommState(port, &dcb);
}

int64_t counterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

}  // namespace

KAVREL_SETTINGS_NATIVES(EdgeLine, settings)

extern "C" void JNICALL KAVREL_NATIVE(EdgeLine, nativeCloseDevice)(JNIEnv*, jobject) { stopFlag.lower(); }

extern "C" jint JNICALL KAVREL_NATIVE(EdgeLine, nativeRun)(JNIEnv* env, jobject receiver, jstring portName) {
  const kavrel::JavaCallback callback(env, receiver, kavrel::EventForm::Array);
  if (!callback.bound()) return 0;
  const kavrel::RunSlot::Claim claim = runSlot.claim();
  if (!claim) return 0;

  kavrel::raiseProcessPriority();
  kavrel::UniqueHandle port(kavrel::openSerialPort(env, portName, kavrel::PortPath::Device, FILE_FLAG_OVERLAPPED));
  if (!port) {
    if (EDGELINE_OPEN_FAILURE_BOX) kavrel::showErrorBox("Failed to open COM port");
    return 0;
  }
  {
    kavrel::CommEventWait lineEvents(port.get());
    driveDtrAndRts(port.get());
    SetCommMask(port.get(), EDGELINE_EVENT);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    kavrel::JavaTrainSink sink(callback);
    kavrel::EdgeLineLoop loop(frequency.QuadPart, settings, sink);

    stopFlag.raise();
    while (stopFlag.raised()) {
      const kavrel::CommEventWait::Outcome outcome = lineEvents.wait(kavrel::kEdgeLineQuietMs);
      // A close that came during the wait drops the burst rather than finishing it.
      if (!stopFlag.raised()) break;
      switch (outcome) {
        case kavrel::CommEventWait::Outcome::Event:
          loop.edge(counterNow());
          break;
        case kavrel::CommEventWait::Outcome::Quiet:
          loop.quiet(counterNow());
          break;
        case kavrel::CommEventWait::Outcome::Failed:
          break;
      }
    }
  }
  return port.close();
}
