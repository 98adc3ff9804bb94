// A CodeSink for the loop tests: keeps every delivered code with its repeat flag and answers
// with the result a test sets.
#pragma once

#include <cstdint>
#include <vector>

#include "code_sink.h"

namespace kavrel {

struct CodeDelivered {
  int32_t code;
  bool repeat;
};

class RecordingCodeSink : public CodeSink {
 public:
  int32_t deliver(int32_t code, bool repeat) override {
    deliveries.push_back({code, repeat});
    return nextResult;
  }
  std::vector<CodeDelivered> deliveries;
  int32_t nextResult = 0;
};

}  // namespace kavrel
