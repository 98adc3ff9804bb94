// Binding and calling putEvent.
#include "jni_callback.h"

#include "pending_exception.h"

namespace kavrel {

static_assert(sizeof(jint) == sizeof(int32_t), "a Java int is 32 bits");

JavaCallback::JavaCallback(JNIEnv* env, jobject receiver, EventForm form) : env_(env), receiver_(receiver) {
  jclass receiverClass = env->GetObjectClass(receiver);
  putEvent_ = env->GetMethodID(receiverClass, "putEvent", form == EventForm::Array ? "([IZ)I" : "(IZ)I");
}

int32_t JavaCallback::deliverArray(const int32_t* elements, size_t count, bool repeat) const {
  const jsize length = static_cast<jsize>(count);
  jintArray array = env_->NewIntArray(length);
  if (array == nullptr) {
    // Out of Java memory: the event is lost, and the loop goes on once the error is off the thread.
    SettlePendingException(env_);
    return 0;
  }
  env_->SetIntArrayRegion(array, 0, length, reinterpret_cast<const jint*>(elements));
  const jint result = env_->CallIntMethod(receiver_, putEvent_, array, static_cast<jboolean>(repeat));
  SettlePendingException(env_);
  env_->DeleteLocalRef(array);
  return result;
}

int32_t JavaCallback::deliverCode(int32_t code, bool repeat) const {
  const jint result = env_->CallIntMethod(receiver_, putEvent_, static_cast<jint>(code), static_cast<jboolean>(repeat));
  SettlePendingException(env_);
  return result;
}

}  // namespace kavrel
