// Checks every receiver plug-in's tests share.
#include "plugin_expectations.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace wine_tests {

void expectSettingsNatives(const PluginLibrary& dll, const std::string& receiverClass, jnihost::JniHost& host,
                           jobject receiver) {
  auto getFrequency = dll.native<IntGetter>(receiverClass, "nativeGetCallbackFrequency", 8);
  auto getGap = dll.native<IntGetter>(receiverClass, "nativeGetRepeatGap", 8);
  auto setFrequency = dll.native<IntSetter>(receiverClass, "nativeSetCallbackFrequency", 12);
  auto setGap = dll.native<IntSetter>(receiverClass, "nativeSetRepeatGap", 12);
  JNIEnv* env = host.env();
  EXPECT_EQ(getFrequency(env, receiver), 200);
  EXPECT_EQ(getGap(env, receiver), 300);
  for (jint value : {-5, 0, 2147483647}) {
    EXPECT_EQ(setFrequency(env, receiver, value), value);
    EXPECT_EQ(setGap(env, receiver, -value), -value);
    EXPECT_EQ(getFrequency(env, receiver), value);
    EXPECT_EQ(getGap(env, receiver), -value);
  }
}

void expectNoRunWithoutArrayPutEvent(jnihost::JniHost& host, PortRun run, const char* port) {
  for (jnihost::PutEventForms forms : {jnihost::PutEventForms::Neither, jnihost::PutEventForms::Code}) {
    JNIEnv* env = host.env();
    EXPECT_EQ(run(env, host.newReceiver(forms), host.newString(port)), 0);
    EXPECT_EQ(host.pendingException(env), "java/lang/NoSuchMethodError");
    env->ExceptionClear();
  }
}

void expectCalledBackLikeJava(const jnihost::PutEventCall& call, JNIEnv* caller, const jnihost::JniHost& host) {
  EXPECT_EQ(call.env, caller);
  EXPECT_EQ(call.thread, GetCurrentThreadId());
  EXPECT_EQ(call.liveLocalRefs, 2) << "the receiver's class and the one array";
  EXPECT_LE(host.liveLocalRefs(), 1) << "every array released";
  EXPECT_EQ(host.stringsNotReleased(), 0);
}

}  // namespace wine_tests
