// A recording into bursts of period bytes: where bursts end, their send times, and the whole
// recording read back through the plug-in's own receive loop.
#include "burst_encoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "period_resolution.h"
#include "recording_sink.h"
#include "tandem2_loop.h"

namespace tandem2feeder {
namespace {

using Bytes = std::vector<uint8_t>;
using Durations = std::vector<int64_t>;

std::vector<Bytes> bytesOf(const std::vector<EncodedBurst>& bursts) {
  std::vector<Bytes> bytes;
  for (const EncodedBurst& burst : bursts) bytes.push_back(burst.bytes);
  return bytes;
}

TEST(BurstEncoder, BurstsEndAtLongSpacesAndAtTheEndOfTheRecording) {
  const struct {
    const char* what;
    Durations durations;
    std::vector<Bytes> bursts;
  } cases[] = {
      {"nothing", {}, {}},
      {"one pulse", {853}, {{0x19, 0xFC}}},
      {"a short space stays in the burst", {853, 427, 853}, {{0x19, 0x0C, 0x19, 0xFC}}},
      {"the last space is the burst's end", {853, 427, 853, 427}, {{0x19, 0x0C, 0x19, 0xFC}}},
      {"16.9 ms stays in the burst", {853, 16900, 853}, {{0x19, 0xFA, 0x19, 0xFC}}},
      {"17.2 ms ends it", {853, 17200, 853}, {{0x19, 0xFC}, {0x19, 0xFC}}},
      {"a long pulse is one period of the train", {853, 427, 20000, 40000, 853},
       {{0x19, 0x0C, 0xFF, 0x00, 0x49, 0xFC}, {0x19, 0xFC}}},
  };
  for (const auto& c : cases) EXPECT_EQ(bytesOf(encodeBursts(c.durations)), c.bursts) << c.what;
}

TEST(BurstEncoder, EachEndByteArrivesAsItsBurstEndedInTheRecording) {
  // Bursts ending at 1000, 104000 and 507920 µs, of 2, 4 and 8 bytes.
  const Durations recording{1000, 100000, 1000, 1000, 1000, 400000, 560, 560, 560, 560, 560, 560, 560};
  const std::vector<EncodedBurst> bursts = encodeBursts(recording);
  ASSERT_EQ(bursts.size(), 3u);
  EXPECT_EQ(bursts[0].sendAt, 0);
  const double ends[] = {1000, 104000, 507920};
  const auto arrival = [&](size_t b) { return bursts[b].sendAt + bursts[b].bytes.size() * kMicrosecondsPerByte; };
  for (size_t b = 1; b < bursts.size(); ++b)
    EXPECT_NEAR(arrival(b) - arrival(0), ends[b] - ends[0], 1) << "burst " << b;
}

TEST(BurstEncoder, ABurstShorterThanItsBytesWaitsForTheLineToBeFree) {
  // The second burst, 501 periods of 43 µs, lasts 21.5 ms but takes 502 bytes, 43.6 ms, to send:
  // more than its lead over the first burst's end.
  Durations recording{1000, 17200};
  recording.insert(recording.end(), 501, 43);
  const std::vector<EncodedBurst> bursts = encodeBursts(recording);
  ASSERT_EQ(bursts.size(), 2u);
  ASSERT_EQ(bursts[0].bytes.size(), 2u);
  ASSERT_EQ(bursts[1].bytes.size(), 502u);
  EXPECT_EQ(bursts[1].sendAt, std::llround(2 * kMicrosecondsPerByte));
}

// A recording played into the plug-in's receive loop, each burst at its send time, gives one
// train per burst, each period within what the clock it went on can tell apart.
TEST(BurstEncoder, TheReceiveLoopGetsEveryBurstBack) {
  const std::vector<Durations> keys = {
      {9000, 4500, 560, 560, 560, 1690, 560, 1690, 560, 560, 560},  // a lead-in on the slow clock
      {9000, 2250, 560},                                            // a repeat
      {30000, 16900, 300, 4393, 4392},                              // a long pulse, spaces at both edges
      {889, 889, 1778, 1778, 889},
  };
  Durations recording;
  for (const Durations& key : keys) {
    recording.insert(recording.end(), key.begin(), key.end());
    recording.push_back(60000);
  }

  constexpr int64_t kTicksPerSecond = 1'000'000;
  kavrel::Settings everyTrain{0, 300};
  kavrel::RecordingSink sink;
  kavrel::Tandem2Loop loop(kTicksPerSecond, everyTrain, sink);
  for (const EncodedBurst& burst : encodeBursts(recording))
    for (uint8_t b : burst.bytes) loop.periodByte(b, burst.sendAt);

  ASSERT_EQ(sink.deliveries.size(), keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::vector<int32_t>& train = sink.deliveries[k].train;
    ASSERT_EQ(train.size(), keys[k].size()) << "key " << k;
    for (size_t i = 0; i < train.size(); ++i)
      EXPECT_LE(std::fabs(train[i] * kUnit - keys[k][i]), worstError(keys[k][i])) << "key " << k << ", period " << i;
  }
}

}  // namespace
}  // namespace tandem2feeder
