// A stand-in for the Java VM as our plug-ins see it: a JNIEnv per thread holding the JNI
// functions the plug-ins use (any other one aborts with its table slot), receiver objects whose
// class offers putEvent in the array form, the code form, both or neither, and a record of every
// putEvent call and every local reference. Threads of the plug-in's own attach through the
// JavaVM that GetJavaVM gives and may use their JNIEnv only until they detach.
#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jnihost {

enum class PutEventForms { Neither, Array, Code, Both };

struct PutEventCall {
  bool arrayForm = false;
  std::vector<int32_t> train;  // array form
  int32_t code = 0;            // code form
  bool repeat = false;
  unsigned long thread = 0;
  JNIEnv* env = nullptr;
  bool attachedThread = false;  // the env came from AttachCurrentThread, not from the test
  int64_t clock = 0;       // the host's clock when the call came
  int liveLocalRefs = 0;   // local references alive during the call, the argument array included
};

class JniHost {
 public:
  JniHost();
  ~JniHost();
  JniHost(const JniHost&) = delete;
  JniHost& operator=(const JniHost&) = delete;

  // The calling thread's environment, made on first use.
  JNIEnv* env();
  // A receiver object, held by the test (not a local reference).
  jobject newReceiver(PutEventForms forms);
  // A Java string, held by the test.
  jstring newString(const std::string& utf8);

  // The text of a Java string, such as one a native returned.
  std::string text(jstring str) const;
  // Makes FindClass("java/lang/String") fail, as in a VM that cannot load it.
  void hideStringClass(bool hidden);
  // Makes the next count NewIntArray calls fail as in a VM out of memory: null, with
  // java/lang/OutOfMemoryError pending on the caller's thread.
  void failNewIntArrays(int count);

  // Whether calls() keeps every putEvent call; a long-running host turns it off.
  void keepCalls(bool keep);

  // Stamps each putEvent call; the default clock reads 0.
  void setClock(std::function<int64_t()> clock);
  // Decides putEvent's result; the default answers 0. Runs on the calling thread, unlocked.
  void setPutEventAnswer(std::function<int32_t(const PutEventCall&)> answer);
  // Names the exception class putEvent throws for a call, or "" for none; a call that throws
  // returns 0, as a real VM's does, and leaves the exception pending on the caller's thread.
  void setPutEventThrows(std::function<std::string(const PutEventCall&)> throws);
  // Exceptions the plug-in printed with ExceptionDescribe.
  int exceptionsDescribed() const;

  std::vector<PutEventCall> calls() const;
  // The class name of the exception pending on env, or "" when none is.
  std::string pendingException(JNIEnv* env) const;
  int liveLocalRefs() const;
  int liveGlobalRefs() const;
  int stringsNotReleased() const;
  // Threads the plug-in attached through the invocation interface and has not detached.
  int attachedThreads() const;
  // Attachments so far, detached or not.
  int attachCount() const;

  struct Object;
  struct Thread;
  struct State;

 private:
  friend struct Functions;
  std::unique_ptr<State> state_;
};

}  // namespace jnihost
