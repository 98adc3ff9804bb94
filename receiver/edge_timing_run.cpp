// nativeRun of the edge-timing receivers.
#include "edge_timing_run.h"

#include "comm_event_wait.h"
#include "error_box.h"
#include "jni_callback.h"
#include "unique_handle.h"

namespace kavrel {
namespace {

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

jint runEdgeTiming(JNIEnv* env, jobject receiver, jstring portName, const EdgeTimingReceiver& kind,
                   const EdgeTimingStatics& statics) {
  const JavaCallback callback(env, receiver, EventForm::Array);
  if (!callback.bound()) return 0;
  const RunSlot::Claim claim = statics.runSlot.claim();
  if (!claim) return 0;

  raiseProcessPriority();
  UniqueHandle port(openSerialPort(env, portName, kind.path, FILE_FLAG_OVERLAPPED));
  if (!port) {
    if (kind.openFailureBox) showErrorBox(kind.openFailureBox);
    return 0;
  }
  {
    CommEventWait lineEvents(port.get());
    driveDtrAndRts(port.get());
    SetCommMask(port.get(), kind.lineEvent);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    JavaTrainSink sink(callback);
    const std::unique_ptr<EdgeLoop> loop = kind.makeLoop(frequency.QuadPart, statics.settings, sink);

    statics.stopFlag.raise();
    while (statics.stopFlag.raised()) {
      const CommEventWait::Outcome outcome = lineEvents.wait(kind.quietMs);
      // A close that came during the wait drops the burst rather than finishing it.
      if (!statics.stopFlag.raised()) break;
      switch (outcome) {
        case CommEventWait::Outcome::Event:
          loop->edge(counterNow());
          break;
        case CommEventWait::Outcome::Quiet:
          loop->quiet(counterNow());
          break;
        case CommEventWait::Outcome::Failed:
          break;
      }
    }
  }
  return port.close();
}

}  // namespace kavrel
