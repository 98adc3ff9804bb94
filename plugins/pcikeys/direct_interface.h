// The direct interface through which any Windows program reads the tuner card's remote, and on
// which the Genius natives are built. stdcall, exported without decoration.
#pragma once

#include <windows.h>

#include "genius_settings.h"
#include "remote_code_callback.h"

extern "C" {
// Runs the receiver on the calling thread until Stop; always 1. A null callback prints codes.
int WINAPI Start(RemoteCodeCallback callback);
// Ends the receiver and returns once the thread that ran Start has ended; always 0. Must not be
// called on that thread.
int WINAPI Stop();
// 1 while the thread that ran the last Start exists, else 0.
int WINAPI GetLastCode();
// Each returns the loop's previous value.
int WINAPI SetRepeatGap(int ms);
int WINAPI SetCallBackFrequency(int ms);
}

namespace kavrel {

extern GeniusSettings geniusSettings;

// Start for a caller that has more to do only when no receiver runs (the Genius nativeRun):
// prepare runs first, once the receiver is claimed. Returns 1; 1 at once, without prepare,
// when a receiver runs already.
int startReceiver(RemoteCodeCallback callback, void (*prepare)(void* context), void* context);

}  // namespace kavrel
