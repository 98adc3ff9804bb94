// What every receiver plug-in owes the Java application, whatever its hardware, as checks that
// the tests of each plug-in share.
#pragma once

#include <jni.h>

#include <string>

#include "jni_host.h"
#include "plugin_library.h"

namespace wine_tests {

// The four settings natives: the defaults 200 and 300 first, then any value stored unchanged
// (negative, zero, the largest) and read back.
void expectSettingsNatives(const PluginLibrary& dll, const std::string& receiverClass, jnihost::JniHost& host,
                           jobject receiver);

// nativeRun on receivers whose class lacks putEvent in the array form returns 0 and leaves the
// failed lookup's exception pending for the Java caller.
void expectNoRunWithoutArrayPutEvent(jnihost::JniHost& host, PortRun run, const char* port);

// A putEvent call made as the VM requires: on the thread and through the environment that called
// nativeRun, with only the class and the one array alive, and nothing left held afterwards.
void expectCalledBackLikeJava(const jnihost::PutEventCall& call, JNIEnv* caller, const jnihost::JniHost& host);

}  // namespace wine_tests
