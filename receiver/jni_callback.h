// Binding and calling the receiver object's putEvent, in the array or the code form.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>

#include "code_sink.h"
#include "train_sink.h"

namespace kavrel {

enum class EventForm {
  Array,  // putEvent(int[] train, boolean repeat)
  Code,   // putEvent(int code, boolean repeat)
};

class JavaCallback {
 public:
  // Looks up putEvent on the receiver's class. When the class lacks it the lookup's exception
  // stays pending for the Java caller and bound() is false.
  JavaCallback(JNIEnv* env, jobject receiver, EventForm form);

  bool bound() const { return putEvent_ != nullptr; }
  // Hands count elements over in a new Java array that is released as soon as the call returns.
  // When the VM cannot make the array, nothing is delivered and the result is 0.
  int32_t deliverArray(const int32_t* elements, size_t count, bool repeat) const;
  int32_t deliverCode(int32_t code, bool repeat) const;

 private:
  JNIEnv* env_;
  jobject receiver_;
  jmethodID putEvent_ = nullptr;
};

class JavaTrainSink : public TrainSink {
 public:
  explicit JavaTrainSink(const JavaCallback& callback) : callback_(callback) {}
  int32_t deliver(const int32_t* train, size_t count, bool repeat) override {
    return callback_.deliverArray(train, count, repeat);
  }

 private:
  const JavaCallback& callback_;
};

class JavaCodeSink : public CodeSink {
 public:
  explicit JavaCodeSink(const JavaCallback& callback) : callback_(callback) {}
  int32_t deliver(int32_t code, bool repeat) override { return callback_.deliverCode(code, repeat); }

 private:
  const JavaCallback& callback_;
};

}  // namespace kavrel
