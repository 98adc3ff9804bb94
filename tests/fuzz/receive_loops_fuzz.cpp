// The receive loops' state machines driven by any sequence of edges, quiet spells, period bytes
// and library reads, at any counter rate and settings, with the clock running on or set back:
// no train longer than the loop gathers, a cleaned train never even, and no undefined behaviour.
#include <cstdlib>

#include "edge_line_loop.h"
#include "fuzz_input.h"
#include "settings.h"
#include "tandem2_loop.h"
#include "train_sink.h"
#include "usbkeys_batch.h"
#include "vanta_loop.h"

using namespace kavrel;

namespace {

class CheckingSink : public TrainSink {
 public:
  CheckingSink(size_t capacity, bool cleaned, FuzzInput& in) : capacity_(capacity), cleaned_(cleaned), in_(in) {}
  int32_t deliver(const int32_t* train, size_t count, bool) override {
    if (count > capacity_ || (cleaned_ && count % 2 == 0)) std::abort();
    volatile int32_t touched = 0;
    for (size_t i = 0; i < count; ++i) touched = touched + (train[i] & 1);  // every element readable
    return (in_.take<uint8_t>() & 1) ? -1 : 0;  // putEvent's answer, forced delivery included
  }

 private:
  size_t capacity_;
  bool cleaned_;
  FuzzInput& in_;
};

enum class Loop : uint8_t { EdgeLine, Vanta, Tandem2, Usbkeys };

int64_t nextClock(int64_t now, FuzzInput& in) {
  const uint32_t step = in.take<uint32_t>();
  if (step == 0xFFFFFFFFu) return now - in.take<uint16_t>();  // the counter set back a little
  return now + (step >> (in.take<uint8_t>() & 31));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const Loop kind = static_cast<Loop>(in.take<uint8_t>() % 4);
  const int64_t ticksPerSecond = 1 + static_cast<int64_t>(in.take<uint32_t>() % 100000000u);
  Settings settings(in.take<int32_t>(), in.take<int32_t>());
  int64_t now = in.take<int32_t>();

  switch (kind) {
    case Loop::EdgeLine:
    case Loop::Vanta: {
      CheckingSink sink(EdgeBurst::kCapacity, kind == Loop::EdgeLine, in);
      EdgeLineLoop edgeLine(ticksPerSecond, settings, sink);
      VantaLoop vanta(ticksPerSecond, settings, sink);
      EdgeLoop& loop = kind == Loop::EdgeLine ? static_cast<EdgeLoop&>(edgeLine) : vanta;
      while (!in.empty()) {
        const uint8_t op = in.take<uint8_t>();
        now = nextClock(now, in);
        if (op & 1)
          loop.quiet(now);
        else
          loop.edge(now);
      }
      break;
    }
    case Loop::Tandem2: {
      CheckingSink sink(Tandem2Loop::kCapacity, true, in);
      Tandem2Loop loop(ticksPerSecond, settings, sink);
      while (!in.empty()) {
        const uint8_t value = in.take<uint8_t>();
        if (in.take<uint8_t>() & 1) now = nextClock(now, in);
        loop.periodByte(value, now);
      }
      break;
    }
    case Loop::Usbkeys: {
      CheckingSink sink(kUsbkeysReadBuffer, true, in);
      UsbkeysBatch batch(ticksPerSecond, settings, sink);
      while (!in.empty()) {
        const int32_t status = static_cast<int8_t>(in.take<uint8_t>());
        const int32_t count = static_cast<int8_t>(in.take<uint8_t>());
        uint8_t buffer[kUsbkeysReadBuffer];
        for (uint8_t& b : buffer) b = in.take<uint8_t>();
        now = nextClock(now, in);
        batch.read(status, buffer, count, now);
      }
      break;
    }
  }
  return 0;
}
