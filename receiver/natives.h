// JNI export names of the receiver classes, and the four settings natives every class has.
// The .def file of each plug-in gives the names their 32-bit stdcall decoration.
#pragma once

#include <jni.h>

#include "settings.h"

#define KAVREL_NATIVE(cls, method) Java_com_tovasi_shared_hardware_signalReceiver_implementation_##cls##_##method

// Defines nativeGet/SetCallbackFrequency and nativeGet/SetRepeatGap of class cls over settings.
// A setter stores its argument unchanged and returns it.
#define KAVREL_SETTINGS_NATIVES(cls, settings)                                                  \
  extern "C" jint JNICALL KAVREL_NATIVE(cls, nativeGetCallbackFrequency)(JNIEnv*, jobject) {    \
    return (settings).callbackFrequency();                                                      \
  }                                                                                             \
  extern "C" jint JNICALL KAVREL_NATIVE(cls, nativeGetRepeatGap)(JNIEnv*, jobject) {            \
    return (settings).repeatGap();                                                              \
  }                                                                                             \
  extern "C" jint JNICALL KAVREL_NATIVE(cls, nativeSetCallbackFrequency)(JNIEnv*, jobject, jint v) { \
    (settings).setCallbackFrequency(v);                                                         \
    return v;                                                                                   \
  }                                                                                             \
  extern "C" jint JNICALL KAVREL_NATIVE(cls, nativeSetRepeatGap)(JNIEnv*, jobject, jint v) {    \
    (settings).setRepeatGap(v);                                                                 \
    return v;                                                                                   \
  }
