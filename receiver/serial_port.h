// Opening a serial port named by the Java application.
#pragma once

#include <jni.h>
#include <windows.h>

namespace kavrel {

enum class PortPath {
  Device,        // "\\.\" followed by the name, which also reaches COM10 and above
  BareUpToCom9,  // the name as it is, save COM10 and above, which only the device path reaches
};

// Opens the port for reading and writing, unshared. The name's bytes are released right after
// the open. A null name or one too long for the device path counts as a port that cannot be
// opened. Returns INVALID_HANDLE_VALUE on failure.
HANDLE openSerialPort(JNIEnv* env, jstring portName, PortPath form, DWORD flags);
// The same for a name already in hand; a null name or one too long for the path fails.
HANDLE openSerialPort(const char* portName, PortPath form, DWORD flags);

// Raises the whole process to the high priority class, for loops that time line edges.
void raiseProcessPriority();

}  // namespace kavrel
