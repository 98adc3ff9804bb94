// The natives of class Skyvane and the connection callback it registers with the Bluetooth stack.
#include <jni.h>
#include <windows.h>

#include <mutex>
#include <utility>

#include "btfunc.h"
#include "connection_record.h"
#include "critical_section.h"
#include "diagnostics.h"
#include "natives.h"
#include "reader_thread.h"
#include "stack_status.h"

namespace {

using kavrel::printDiagnostic;

// Stored for the getters only: skyvane does no pacing.
kavrel::Settings settings(200, 300);

struct Registration {
  skyvane::JavaTarget java;  // without a receiver the callback starts no reader
  bool libraryInitialised = false;
};

// Serialises nativeRun and nativeCloseDevice. The stack's callback never takes it, so they may
// wait for the reader and for the stack while they hold it.
CriticalSection lifecycle;
// Keeps the stack's callback and the natives from crossing: a reader is started only while the
// reference it delivers through is registered. Never held while waiting for the reader or the
// stack, since a stack's uninitialise may wait for a callback that waits for this lock.
CriticalSection registrationLock;
Registration registration;

void __cdecl onConnection(DWORD, DWORD, BYTE status, DWORD connectionHandle) {
  if (status == skyvane::kIncomingConnect) {
    printDiagnostic("STATUS_INCOMING_CONNECT\n");
    DWORD unused1 = 0, unused2 = 0, unused3 = 0;
    DWORD length = 8;
    BYTE parameters[8] = {};
    BT_GetConnectInfo(connectionHandle, &unused1, &unused2, &unused3, &length, parameters);
    std::lock_guard<CriticalSection> lock(registrationLock);
    if (registration.java.receiver == nullptr) return;
    // One reader at a time: the earlier connection's reader ends before the new one starts.
    skyvane::endReader(skyvane::takeReader());
    skyvane::startReader(registration.java, parameters[skyvane::kPortNumberOffset]);
  } else if (status == skyvane::kIncomingDisconnect) {
    printDiagnostic("STATUS_INCOMING_DISCONNECT\n");
    skyvane::connection().endRequest.store(1);
  }
}

// What a close takes out of the shared state, under the lock: from then on no callback starts a
// reader, and the close alone ends the one that runs.
struct Closing {
  Registration registration;
  HANDLE reader;
};

Closing takeForClosing() {
  std::lock_guard<CriticalSection> lock(registrationLock);
  return Closing{std::exchange(registration, Registration{}), skyvane::takeReader()};
}

// Ends the reader, then releases the reference and, if asked, the library, in that order.
void finishClosing(JNIEnv* env, const Closing& closing, bool uninitialise) {
  skyvane::endReader(closing.reader);
  if (closing.registration.java.receiver) env->DeleteGlobalRef(closing.registration.java.receiver);
  if (uninitialise) BT_UninitializeLibrary();
}

}  // namespace

KAVREL_SETTINGS_NATIVES(Skyvane, settings)

extern "C" jboolean JNICALL KAVREL_NATIVE(Skyvane, nativeRun)(JNIEnv* env, jobject receiver) {
  std::lock_guard<CriticalSection> serial(lifecycle);
  // A run not closed by the application is closed here, so no reader or reference is left behind.
  const Closing earlier = takeForClosing();
  finishClosing(env, earlier, earlier.registration.libraryInitialised || earlier.registration.java.receiver);
  skyvane::connection().port.store(0);
  skyvane::connection().endRequest.store(0);

  jclass receiverClass = env->GetObjectClass(receiver);
  jmethodID putEvent = env->GetMethodID(receiverClass, "putEvent", "(IZ)I");
  if (putEvent == nullptr) return JNI_FALSE;  // its exception stays pending for the Java caller
  env->DeleteLocalRef(receiverClass);
  JavaVM* vm = nullptr;
  env->GetJavaVM(&vm);
  jobject reference = env->NewGlobalRef(receiver);
  {
    std::lock_guard<CriticalSection> lock(registrationLock);
    registration.java = skyvane::JavaTarget{vm, reference, putEvent};
  }

  if (!BT_InitializeLibrary()) {
    printDiagnostic("BT_InitializeLibrary() failed!\n");
    finishClosing(env, takeForClosing(), false);
    return JNI_FALSE;
  }
  {
    std::lock_guard<CriticalSection> lock(registrationLock);
    registration.libraryInitialised = true;
  }
  const int status = static_cast<int>(BT_RegisterCallback(skyvane::kConnectionEvent, &onConnection));
  if (const char* line = skyvane::registrationLine(status)) printDiagnostic("%s", line);
  return status == skyvane::kRegistered ? JNI_TRUE : JNI_FALSE;
}

extern "C" void JNICALL KAVREL_NATIVE(Skyvane, nativeCloseDevice)(JNIEnv* env, jobject) {
  std::lock_guard<CriticalSection> serial(lifecycle);
  finishClosing(env, takeForClosing(), true);
}
