// Gathers the edges of a modem-status line into the durations of one burst: every edge after
// the first stores the interval since the previous one, up to 256 durations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kavrel {

class EdgeBurst {
 public:
  static constexpr size_t kCapacity = 256;

  explicit EdgeBurst(double ticksPerUnit) : ticksPerUnit_(ticksPerUnit) {}

  // An edge seen at counter reading now. Edges beyond the capacity are timed but not stored.
  void edge(int64_t now);
  bool gathering() const { return index_ >= 0; }
  size_t size() const { return index_ > 0 ? static_cast<size_t>(index_) : 0; }
  const int32_t* durations() const { return durations_; }
  // Ends the burst; the next edge starts a new one.
  void clear() { index_ = -1; }

 private:
  double ticksPerUnit_;
  int64_t lastEdge_ = -1000;
  int index_ = -1;  // -1 while idle, else the count of durations stored
  int32_t durations_[kCapacity] = {};
};

}  // namespace kavrel
