// The reader of one Bluetooth connection: a thread of its own, attached to the Java VM, that reads
// the connection's COM port byte by byte and hands every non-zero byte to putEvent.
#pragma once

#include <jni.h>

#include <cstdint>

namespace skyvane {

// Where the reader delivers; set by nativeRun, valid on any thread.
struct JavaTarget {
  JavaVM* vm = nullptr;
  jobject receiver = nullptr;  // a global reference
  jmethodID putEvent = nullptr;
};

// Starts a reader on COM<port>. The caller has ended any earlier reader (endReader).
void startReader(const JavaTarget* target, uint8_t port);

// Asks the running reader, if any, to end, wakes it and waits until its thread has ended.
void endReader();

}  // namespace skyvane
