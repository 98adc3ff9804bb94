// Where a loop that reports key codes hands them: putEvent in the code form, or a test's recorder.
#pragma once

#include <cstdint>

namespace kavrel {

class CodeSink {
 public:
  virtual ~CodeSink() = default;
  // Delivers one key code with the repeat flag; returns putEvent's result.
  virtual int32_t deliver(int32_t code, bool repeat) = 0;
};

}  // namespace kavrel
