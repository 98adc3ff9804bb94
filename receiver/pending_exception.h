// What follows a call into Java or a failed allocation there: the exception stays pending, and
// while it does the plug-in may make almost no JNI call. The application's putEvent is not ours
// to trust, nor the VM's memory, so the exception is printed, as an uncaught one would be, and
// cleared; the receiver goes on.
#pragma once

#include <jni.h>

namespace kavrel {

inline void SettlePendingException(JNIEnv* env) {
  if (env->ExceptionCheck() == JNI_FALSE) return;
  env->ExceptionDescribe();
  env->ExceptionClear();
}

}  // namespace kavrel
