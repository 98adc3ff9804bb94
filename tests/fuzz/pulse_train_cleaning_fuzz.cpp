// Cleaning any burst, under either glitch rule: the train fits the burst, has odd length or none,
// leaves the burst as it was, and loses no time: from the first sound pulse on, every duration
// of the burst is in the train, but for the last element when that was dropped to make the
// length odd.
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "pulse_train_cleaning.h"

using namespace kavrel;

namespace {

bool isGlitch(int32_t duration, GlitchRule rule) {
  if (rule.comparison == GlitchComparison::Unsigned)
    return static_cast<uint32_t>(duration) <= static_cast<uint32_t>(rule.threshold);
  return duration <= rule.threshold;
}

// Sums wrap at 32 bits, as the cleaning's do.
uint32_t sum(const int32_t* first, const int32_t* last) {
  uint32_t total = 0;
  for (; first != last; ++first) total += static_cast<uint32_t>(*first);
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const int32_t threshold = in.take<int32_t>();
  const GlitchRule rule{threshold, (in.take<uint8_t>() & 1) ? GlitchComparison::Unsigned : GlitchComparison::Signed};
  std::vector<int32_t> burst(in.size() / sizeof(int32_t));
  for (int32_t& duration : burst) duration = in.take<int32_t>();
  const std::vector<int32_t> before = burst;
  std::vector<int32_t> train(burst.size() + 1);  // one spare to read a dropped last element back

  const size_t length = cleanPulseTrain(burst.data(), burst.size(), train.data(), rule);

  if (length > burst.size() || (length != 0 && length % 2 == 0)) std::abort();
  if (burst != before) std::abort();
  size_t first = 0;
  while (first < burst.size() && (first % 2 != 0 || isGlitch(burst[first], rule))) ++first;
  if (first == burst.size()) {
    if (length != 0) std::abort();
    return 0;
  }
  if (length == 0) std::abort();  // a sound pulse starts a train that trimming cannot empty
  const uint32_t expected = sum(burst.data() + first, burst.data() + burst.size());
  const uint32_t kept = sum(train.data(), train.data() + length);
  if (kept != expected && kept + static_cast<uint32_t>(train[length]) != expected) std::abort();
  return 0;
}
