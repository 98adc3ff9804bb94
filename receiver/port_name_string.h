// The Java String that nativeFindDevice returns for a port found by discovery.
#pragma once

#include <jni.h>

namespace kavrel {

// new String(byte[]) over the name's bytes, decoded with the VM's default charset; null for a
// null name, or when the VM cannot give the String class, its constructor or the byte array.
jstring newPortNameString(JNIEnv* env, const char* name);

}  // namespace kavrel
