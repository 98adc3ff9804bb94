// The natives of the Genius class: thin wrappers over the direct interface. nativeRun hands
// each code to putEvent through the bridge callback, on the thread and with the environment
// that called it.
#include <jni.h>

#include "direct_interface.h"
#include "natives.h"
#include "pending_exception.h"

namespace {

JNIEnv* bridgeEnv;
jobject bridgeReceiver;
jmethodID bridgePutEvent;

int WINAPI bridgeCallback(int code, int repeat) {
  bridgeEnv->CallIntMethod(bridgeReceiver, bridgePutEvent, static_cast<jint>(code), static_cast<jboolean>(repeat != 0));
  kavrel::SettlePendingException(bridgeEnv);
  return 0;
}

struct Binding {
  JNIEnv* env;
  jobject receiver;
  jmethodID putEvent;
  jobject global;  // made by bind, when this run got the receiver
};

// Runs only once the receiver is ours, so a second nativeRun never touches a running bridge.
void bind(void* context) {
  auto* binding = static_cast<Binding*>(context);
  binding->global = binding->env->NewGlobalRef(binding->receiver);
  bridgeEnv = binding->env;
  bridgeReceiver = binding->global;
  bridgePutEvent = binding->putEvent;
}

}  // namespace

extern "C" jint JNICALL KAVREL_NATIVE(Genius, nativeRun)(JNIEnv* env, jobject receiver) {
  jclass receiverClass = env->GetObjectClass(receiver);
  const jmethodID putEvent = env->GetMethodID(receiverClass, "putEvent", "(IZ)I");
  env->DeleteLocalRef(receiverClass);
  if (putEvent == nullptr) return 0;  // the lookup's exception stays pending for the caller
  Binding binding{env, receiver, putEvent, nullptr};
  const int result = kavrel::startReceiver(&bridgeCallback, &bind, &binding);
  // The bridge is not called once Start has returned; a refused second run made no reference.
  if (binding.global) env->DeleteGlobalRef(binding.global);
  return result;
}

extern "C" jint JNICALL KAVREL_NATIVE(Genius, nativeClose)(JNIEnv*, jobject) { return Stop(); }

extern "C" jboolean JNICALL KAVREL_NATIVE(Genius, nativeIsDeviceRunnig)(JNIEnv*, jobject) {
  return GetLastCode() != 0 ? JNI_TRUE : JNI_FALSE;
}

extern "C" jint JNICALL KAVREL_NATIVE(Genius, nativeSetCallbackFrequency)(JNIEnv*, jobject, jint v) {
  return kavrel::geniusSettings.setCallbackFrequencyFromJava(v);
}

extern "C" jint JNICALL KAVREL_NATIVE(Genius, nativeSetRepeatGap)(JNIEnv*, jobject, jint v) {
  return kavrel::geniusSettings.setRepeatGapFromJava(v);
}

extern "C" jint JNICALL KAVREL_NATIVE(Genius, nativeGetCallbackFrequency)(JNIEnv*, jobject) {
  return kavrel::geniusSettings.java.callbackFrequency();
}

extern "C" jint JNICALL KAVREL_NATIVE(Genius, nativeGetRepeatGap)(JNIEnv*, jobject) {
  return kavrel::geniusSettings.java.repeatGap();
}
