// The reader of one Bluetooth connection: a thread of its own, attached to the Java VM, that reads
// the connection's COM port byte by byte and hands every non-zero byte to putEvent.
#pragma once

#include <jni.h>
#include <windows.h>

#include <cstdint>

namespace skyvane {

// Where the reader delivers; the reference and the method ID are valid on any thread.
struct JavaTarget {
  JavaVM* vm = nullptr;
  jobject receiver = nullptr;  // a global reference
  jmethodID putEvent = nullptr;
};

// Starts a reader on COM<port>, delivering to its own copy of target; the reference must stay
// alive until the reader has ended. The caller has ended any earlier reader.
void startReader(const JavaTarget& target, uint8_t port);

// Takes the running reader's thread handle out of the record (null when none runs), so that
// whoever took it, and no one else, ends it with endReader.
HANDLE takeReader();

// Asks the reader to end, wakes it, waits until its thread has ended and closes reader (which
// may be null: then only the request is made).
void endReader(HANDLE reader);

}  // namespace skyvane
