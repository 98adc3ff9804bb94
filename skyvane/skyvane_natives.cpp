// The natives of class Skyvane and the connection callback it registers with the Bluetooth stack.
#include <jni.h>
#include <windows.h>

#include <mutex>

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

// Keeps the stack's callback and nativeRun/nativeCloseDevice from crossing: a reader is started
// only while the reference it delivers through is held.
CriticalSection registration;
skyvane::JavaTarget java;
bool libraryInitialised = false;

void __cdecl onConnection(DWORD, DWORD, BYTE status, DWORD connectionHandle) {
  if (status == skyvane::kIncomingConnect) {
    printDiagnostic("STATUS_INCOMING_CONNECT\n");
    DWORD unused1 = 0, unused2 = 0, unused3 = 0;
    DWORD length = 8;
    BYTE parameters[8] = {};
    BT_GetConnectInfo(connectionHandle, &unused1, &unused2, &unused3, &length, parameters);
    std::lock_guard<CriticalSection> lock(registration);
    if (java.receiver == nullptr) return;
    // One reader at a time: the earlier connection's reader ends before the new one starts.
    skyvane::endReader();
    skyvane::startReader(&java, parameters[skyvane::kPortNumberOffset]);
  } else if (status == skyvane::kIncomingDisconnect) {
    printDiagnostic("STATUS_INCOMING_DISCONNECT\n");
    skyvane::connection().endRequest.store(1);
  }
}

// Ends the reader, then releases the reference and the library, in that order.
void closeRegistration(JNIEnv* env) {
  std::lock_guard<CriticalSection> lock(registration);
  skyvane::endReader();
  if (java.receiver) env->DeleteGlobalRef(java.receiver);
  java.receiver = nullptr;
  BT_UninitializeLibrary();
  libraryInitialised = false;
}

}  // namespace

KAVREL_SETTINGS_NATIVES(Skyvane, settings)

extern "C" jboolean JNICALL KAVREL_NATIVE(Skyvane, nativeRun)(JNIEnv* env, jobject receiver) {
  // A run not closed by the application is closed here, so no reader or reference is left behind.
  if (libraryInitialised || java.receiver) closeRegistration(env);
  skyvane::connection().port.store(0);
  skyvane::connection().endRequest.store(0);

  jclass receiverClass = env->GetObjectClass(receiver);
  jmethodID putEvent = env->GetMethodID(receiverClass, "putEvent", "(IZ)I");
  if (putEvent == nullptr) return JNI_FALSE;  // its exception stays pending for the Java caller
  env->DeleteLocalRef(receiverClass);
  JavaVM* vm = nullptr;
  env->GetJavaVM(&vm);
  {
    std::lock_guard<CriticalSection> lock(registration);
    java.vm = vm;
    java.putEvent = putEvent;
    java.receiver = env->NewGlobalRef(receiver);
  }

  if (!BT_InitializeLibrary()) {
    printDiagnostic("BT_InitializeLibrary() failed!\n");
    std::lock_guard<CriticalSection> lock(registration);
    env->DeleteGlobalRef(java.receiver);
    java.receiver = nullptr;
    return JNI_FALSE;
  }
  libraryInitialised = true;
  const int status = static_cast<int>(BT_RegisterCallback(skyvane::kConnectionEvent, &onConnection));
  if (const char* line = skyvane::registrationLine(status)) printDiagnostic("%s", line);
  return status == skyvane::kRegistered ? JNI_TRUE : JNI_FALSE;
}

extern "C" void JNICALL KAVREL_NATIVE(Skyvane, nativeCloseDevice)(JNIEnv* env, jobject) { closeRegistration(env); }
