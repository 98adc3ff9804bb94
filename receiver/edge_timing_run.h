// nativeRun of the receivers that time the edges of one modem-status line: bind putEvent, take
// the run slot, raise the priority, open the port, drive DTR and RTS, then feed edges and quiet
// spells to the plug-in's loop until the stop flag drops.
#pragma once

#include <jni.h>
#include <windows.h>

#include <cstdint>
#include <memory>

#include "edge_loop.h"
#include "serial_port.h"
#include "settings.h"
#include "train_sink.h"

namespace kavrel {

struct EdgeTimingReceiver {
  PortPath path;
  DWORD lineEvent;             // the communication event of the watched line, e.g. EV_DSR
  DWORD quietMs;               // quiet that ends a burst
  const char* openFailureBox;  // shown when the port cannot be opened; null for none
  std::unique_ptr<EdgeLoop> (*makeLoop)(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink);
};

// The plug-in's statics that a run uses.
struct EdgeTimingStatics {
  const Settings& settings;
  StopFlag& stopFlag;
  RunSlot& runSlot;
};

template <typename Loop>
std::unique_ptr<EdgeLoop> makeEdgeLoop(int64_t ticksPerSecond, const Settings& settings, TrainSink& sink) {
  return std::make_unique<Loop>(ticksPerSecond, settings, sink);
}

// Returns 0 when putEvent is missing, the run slot is taken or the port cannot be opened;
// otherwise, after the stop flag dropped, the result of closing the port.
jint runEdgeTiming(JNIEnv* env, jobject receiver, jstring portName, const EdgeTimingReceiver& kind,
                   const EdgeTimingStatics& statics);

}  // namespace kavrel
