// What Start runs on its caller's thread once the thread's handle is kept: discovery, the map
// request, then a poll every 20 ms until the stop event is signalled.
#pragma once

#include <windows.h>

#include "genius_settings.h"
#include "remote_code_callback.h"
#include "status_decoding.h"

namespace kavrel {

// The status decoding of this build.
extern const StatusDecoding kStatusDecoding;

inline constexpr DWORD kPollIntervalMs = 20;

void runReceiveSequence(HANDLE stopEvent, RemoteCodeCallback callback, const LoopSettings& settings);

}  // namespace kavrel
