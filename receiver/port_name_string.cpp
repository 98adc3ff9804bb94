// The Java String that nativeFindDevice returns.
#include "port_name_string.h"

#include <cstring>

namespace kavrel {

jstring newPortNameString(JNIEnv* env, const char* name) {
  if (name == nullptr) return nullptr;
  const jsize length = static_cast<jsize>(std::strlen(name));
  jbyteArray bytes = env->NewByteArray(length);
  jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) return nullptr;
  jmethodID fromBytes = env->GetMethodID(stringClass, "<init>", "([B)V");
  if (fromBytes == nullptr || bytes == nullptr) return nullptr;
  env->SetByteArrayRegion(bytes, 0, length, reinterpret_cast<const jbyte*>(name));
  jobject text = env->NewObject(stringClass, fromBytes, bytes);
  env->DeleteLocalRef(bytes);
  env->DeleteLocalRef(stringClass);
  return static_cast<jstring>(text);
}

}  // namespace kavrel
