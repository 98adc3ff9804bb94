// Finding the serial port a Vanta receiver is attached to.
#pragma once

#include <jni.h>

namespace kavrel {

// Probes the hint's port, then the ports the registry lists; returns the hint itself when its
// port passes, the name of the first listed port that passes, or null. The hint may be null.
jstring findVantaPort(JNIEnv* env, jstring hint);

}  // namespace kavrel
