// What a receive loop that times line edges is told by its wait: an edge came, or the line stayed
// quiet for the loop's quiet time.
#pragma once

#include <cstdint>

namespace kavrel {

class EdgeLoop {
 public:
  virtual ~EdgeLoop() = default;
  // An edge seen at counter reading now.
  virtual void edge(int64_t now) = 0;
  // No edge came for the quiet time; a burst being gathered is finished at counter reading now.
  virtual void quiet(int64_t now) = 0;
};

}  // namespace kavrel
