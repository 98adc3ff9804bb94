// A TrainSink for the loop tests: keeps every delivered train with its repeat flag and answers
// with the result a test sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "train_sink.h"

namespace kavrel {

struct Delivery {
  std::vector<int32_t> train;
  bool repeat;
};

class RecordingSink : public TrainSink {
 public:
  int32_t deliver(const int32_t* train, size_t count, bool repeat) override {
    deliveries.push_back({std::vector<int32_t>(train, train + count), repeat});
    return nextResult;
  }
  std::vector<Delivery> deliveries;
  int32_t nextResult = 0;  // putEvent's answer to every delivery
};

}  // namespace kavrel
