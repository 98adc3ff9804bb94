// A vanta.dll with exactly the real one's exports whose natives call functions that Windows XP SP3
// lacks: one that came with Vista, one with XP x64 that the headers declare at every version, and
// the SRW lock behind many a threading runtime. Only check-deliverables reads it; it never runs.
#include <windows.h>

#include <jni.h>

#define VANTA_NATIVE(type, name) \
  extern "C" JNIEXPORT type JNICALL Java_com_tovasi_shared_hardware_signalReceiver_implementation_Vanta_##name

VANTA_NATIVE(jint, nativeRun)(JNIEnv*, jobject, jstring) { return static_cast<jint>(GetTickCount64()); }

VANTA_NATIVE(jstring, nativeFindDevice)(JNIEnv*, jobject, jstring) {
  SRWLOCK lock;
  InitializeSRWLock(&lock);
  return nullptr;
}

VANTA_NATIVE(void, nativeCloseDevice)(JNIEnv*, jobject) {}

VANTA_NATIVE(jint, nativeGetCallbackFrequency)(JNIEnv*, jobject) {
  DWORD size = 0;
  return RegGetValueW(HKEY_CURRENT_USER, L"Software", L"Kavrel", RRF_RT_ANY, nullptr, nullptr, &size);
}

VANTA_NATIVE(jint, nativeGetRepeatGap)(JNIEnv*, jobject) { return 0; }
VANTA_NATIVE(void, nativeSetCallbackFrequency)(JNIEnv*, jobject, jint) {}
VANTA_NATIVE(void, nativeSetRepeatGap)(JNIEnv*, jobject, jint) {}
