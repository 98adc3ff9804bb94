// Finding the serial port of a Tandem2 receiver: the application's hint first, then every virtual
// COM port that Windows lists.
#pragma once

#include <jni.h>

namespace kavrel {

// The hint itself when its port answers, else a new String of the first listed port that answers,
// else null. hint may be null. Shows "error opening registry" when the list cannot be read.
jstring findTandem2Port(JNIEnv* env, jstring hint);

}  // namespace kavrel
