// The vidchip and norvik loops' decisions on a virtual counter: which values are keys, the
// initial last delivery, the gate, the repeat flag, and forced delivery only in norvik.
#include <gtest/gtest.h>

#include <vector>

#include "loop_fixture.h"
#include "norvik_read.h"
#include "recording_code_sink.h"
#include "vidchip_poll.h"

namespace kavrel {
namespace {

const int64_t t0 = ms(3'600'000);

std::vector<int32_t> codes(const RecordingCodeSink& sink) {
  std::vector<int32_t> c;
  for (const auto& d : sink.deliveries) c.push_back(d.code);
  return c;
}

TEST(VidchipPoll, KeyBytes) {
  Settings settings{0, 300};
  RecordingCodeSink sink;
  VidchipPoll poll(kTicksPerSecond, settings, sink);
  EXPECT_TRUE(poll.poll(0, t0)) << "no key: pause";
  EXPECT_FALSE(poll.poll(255, t0 + ms(1))) << "a key: read again at once";
  EXPECT_FALSE(poll.poll(1, t0 + ms(2)));
  EXPECT_EQ(codes(sink), (std::vector<int32_t>{255, 1})) << "255 stays 255";
}

TEST(VidchipPoll, FirstKeyAfterTheCounterStartPassesWithoutRepeat) {
  Settings settings{200, 300};
  RecordingCodeSink sink;
  VidchipPoll poll(kTicksPerSecond, settings, sink);
  poll.poll(9, ms(301));  // the counter only 301 ms after its own start
  ASSERT_EQ(sink.deliveries.size(), 1u);
  EXPECT_FALSE(sink.deliveries[0].repeat);
}

TEST(VidchipPoll, GateAndRepeatFlagWithoutForcedDelivery) {
  Settings settings{200, 300};
  RecordingCodeSink sink;
  sink.nextResult = -1;
  VidchipPoll poll(kTicksPerSecond, settings, sink);
  const struct {
    int64_t at;
    bool delivered;
    bool repeat;
  } steps[] = {{0, true, false}, {150, false, false}, {250, true, true}, {551, true, false}, {751, true, true}};
  for (const auto& s : steps) {
    const size_t before = sink.deliveries.size();
    EXPECT_EQ(poll.poll(4, t0 + ms(s.at)), !s.delivered) << s.at;
    ASSERT_EQ(sink.deliveries.size(), before + (s.delivered ? 1 : 0)) << s.at << ": -1 forces nothing";
    if (s.delivered) {
      EXPECT_EQ(sink.deliveries.back().repeat, s.repeat) << s.at;
    }
  }
}

TEST(NorvikRead, KeyValues) {
  Settings settings{0, 300};
  RecordingCodeSink sink;
  NorvikRead read(kTicksPerSecond, settings, sink);
  const struct {
    int32_t value;
    NorvikNext next;
  } cases[] = {{0, NorvikNext::ReadAtOnce},   {254, NorvikNext::ReadAtOnce}, {255, NorvikNext::ReadAtOnce},
               {-2, NorvikNext::ReadAtOnce},  {1000, NorvikNext::ReadAtOnce}, {-1, NorvikNext::End}};
  int64_t t = t0;
  for (const auto& c : cases) EXPECT_EQ(read.read(c.value, t += ms(1)), c.next) << c.value;
  EXPECT_EQ(codes(sink), (std::vector<int32_t>{0, 254, -2, 1000}));
}

TEST(NorvikRead, GateRepeatFlagAndForcedDelivery) {
  Settings settings{200, 300};
  RecordingCodeSink sink;
  NorvikRead read(kTicksPerSecond, settings, sink);
  const struct {
    int64_t at;
    int32_t answer;
    bool delivered;
    bool repeat;
  } steps[] = {{0, 0, true, false},   {150, 0, false, false}, {200, -1, true, true}, {350, 0, true, true},
               {400, 0, false, false}, {650, 0, true, true},  {951, 0, true, false}};
  for (const auto& s : steps) {
    const size_t before = sink.deliveries.size();
    sink.nextResult = s.answer;
    const NorvikNext next = read.read(5, t0 + ms(s.at));
    EXPECT_EQ(next, s.delivered ? NorvikNext::ReadAtOnce : NorvikNext::PauseThenRead) << s.at;
    ASSERT_EQ(sink.deliveries.size(), before + (s.delivered ? 1 : 0)) << s.at;
    if (s.delivered) {
      EXPECT_EQ(sink.deliveries.back().repeat, s.repeat) << s.at;
    }
  }
}

}  // namespace
}  // namespace kavrel
