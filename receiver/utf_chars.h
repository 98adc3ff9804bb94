// The modified-UTF-8 bytes of a Java string, taken without asking for a copy and released when
// this object goes.
#pragma once

#include <jni.h>

namespace kavrel {

class UtfChars {
 public:
  // A null string gives null bytes.
  UtfChars(JNIEnv* env, jstring text)
      : env_(env), text_(text), chars_(text ? env->GetStringUTFChars(text, nullptr) : nullptr) {}
  UtfChars(const UtfChars&) = delete;
  UtfChars& operator=(const UtfChars&) = delete;
  ~UtfChars() { release(); }

  const char* get() const { return chars_; }
  void release() {
    if (chars_) env_->ReleaseStringUTFChars(text_, chars_);
    chars_ = nullptr;
  }

 private:
  JNIEnv* env_;
  jstring text_;
  const char* chars_;
};

}  // namespace kavrel
