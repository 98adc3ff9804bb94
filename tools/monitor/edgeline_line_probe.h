// Which line an edgeline build watches, asked of the plug-in itself: it runs for a moment on a
// simulated port, and the communication event it waits for there names the line. A copy saved
// under another name is still told right.
#pragma once

#include <jni.h>
#include <windows.h>

#include <cstdint>

#include "jni_host.h"

namespace monitor {

using PortRunNative = jint(JNICALL*)(JNIEnv*, jobject, jstring);
using CloseNative = void(JNICALL*)(JNIEnv*, jobject);

// The event mask the plug-in set on its port; 0 if it set none. The process's priority class,
// which nativeRun raises, is put back.
uint32_t watchedEventMask(HMODULE plugin, jnihost::JniHost& host, jobject receiver, PortRunNative run,
                          CloseNative close);

}  // namespace monitor
