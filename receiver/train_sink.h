// Where a receive loop hands its pulse trains: putEvent in the array form, or a test's recorder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kavrel {

class TrainSink {
 public:
  virtual ~TrainSink() = default;
  // Delivers count durations with the repeat flag; returns putEvent's result.
  virtual int32_t deliver(const int32_t* train, size_t count, bool repeat) = 0;
};

}  // namespace kavrel
