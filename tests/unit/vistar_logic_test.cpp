// vistar's decisions without cardpult: which capture device the search picks and what it leaves
// of the names, and the poll loop's gate, repeat flag and pauses on a virtual counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_fixture.h"
#include "vistar_poll.h"
#include "vistar_search.h"

namespace kavrel {
namespace {

using Names = std::vector<std::string>;

struct SearchResult {
  uint32_t index;
  Names namesAfter;
  std::vector<uint32_t> asked;
};

// cardpult's list as the search sees it: writable names, then null for every later index.
SearchResult search(Names names) {
  SearchResult result{0, {}, {}};
  result.index = findVistarDevice([&](uint32_t i) -> char* {
    result.asked.push_back(i);
    return i < names.size() ? &names[i][0] : nullptr;
  });
  result.namesAfter = names;
  return result;
}

TEST(VistarSearch, PicksTheFirstNameWithEitherPatternOrOnePastTheEnd) {
  const struct {
    Names names;
    uint32_t index;
  } cases[] = {
      {{"TV Capture", "Vistar PCI Capture", "Falcon Video"}, 1},
      {{"TV Capture", "Falcon Video"}, 1},
      {{"Falcon Video", "Vistar PCI Capture"}, 0},  // each name is tried against both patterns
      {{"vistar tv"}, 0},
      {{"My fAlCoN card"}, 0},
      {{"VISTA R", "FALCO", "V1STAR"}, 4},
      {{"TV Capture", "Webcam"}, 3},
      {{}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(search(c.names).index, c.index) << ::testing::PrintToString(c.names);
}

TEST(VistarSearch, StopsAtTheMatchOrTheFirstNullName) {
  EXPECT_EQ(search({"TV Capture", "Vistar", "Other"}).asked, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(search({"TV Capture", "Other"}).asked, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(VistarSearch, UpperCasesTheNamesItReadsInPlaceLettersOnly) {
  // Windows-1251 letters (here "Тюнер") and digits stay as they are; names after the match are
  // not read.
  const SearchResult r = search({"tv capture 2", "\xD2\xFE\xED\xE5\xF0 vistar-tv", "falcon"});
  EXPECT_EQ(r.index, 1u);
  EXPECT_EQ(r.namesAfter, (Names{"TV CAPTURE 2", "\xD2\xFE\xED\xE5\xF0 VISTAR-TV", "falcon"}));
}

class VistarPollTest : public testing::Test {
 protected:
  // Polls the way the loop does: a delivery is followed by the next poll at once, anything else by
  // a 20 ms pause; returns the milliseconds at which keys were delivered.
  std::vector<int64_t> pollFor(const std::vector<uint8_t>& keys) {
    std::vector<int64_t> deliveredAt;
    int64_t t = 0;
    for (uint8_t key : keys) {
      const size_t before = sink.deliveries.size();
      const bool pause = poll.poll(key, t0 + ms(t));
      if (sink.deliveries.size() > before) deliveredAt.push_back(t);
      EXPECT_EQ(pause, sink.deliveries.size() == before) << "at " << t << " ms";
      if (pause) t += 20;
    }
    return deliveredAt;
  }

  Settings settings{200, 300};
  RecordingSink sink;
  VistarPoll poll{kTicksPerSecond, settings, sink};
  const int64_t t0 = ms(3'600'000);
};

TEST_F(VistarPollTest, HeldKeyIsDeliveredOncePerCallbackFrequencyFirstWithoutRepeat) {
  const std::vector<int64_t> at = pollFor(std::vector<uint8_t>(40, 9));
  EXPECT_EQ(at, (std::vector<int64_t>{0, 200, 400, 600}));
  ASSERT_EQ(sink.deliveries.size(), at.size());
  EXPECT_FALSE(sink.deliveries[0].repeat) << "the last delivery starts at -1000, far in the past";
  for (size_t i = 1; i < sink.deliveries.size(); ++i) EXPECT_TRUE(sink.deliveries[i].repeat) << i;
}

TEST_F(VistarPollTest, KeyBytesAreCodesAsTheyAre) {
  settings.setCallbackFrequency(0);
  pollFor({0, 255, 1, 254, 128});
  std::vector<std::vector<int32_t>> trains;
  for (const Delivery& d : sink.deliveries) trains.push_back(d.train);
  EXPECT_EQ(trains, (std::vector<std::vector<int32_t>>{{0}, {1}, {254}, {128}})) << "255 is no key";
}

TEST_F(VistarPollTest, RepeatFlagAgainstThePreviousDeliveryAtTheGapBoundary) {
  settings.setCallbackFrequency(0);
  const struct {
    int64_t after;
    bool repeat;
  } cases[] = {{300, true}, {301, false}, {0, true}};
  int64_t t = t0;
  poll.poll(5, t);
  for (const auto& c : cases) {
    sink.deliveries.clear();
    EXPECT_FALSE(poll.poll(5, t += ms(c.after)));
    ASSERT_EQ(sink.deliveries.size(), 1u) << c.after;
    EXPECT_EQ(sink.deliveries[0].repeat, c.repeat) << c.after;
  }
}

TEST_F(VistarPollTest, PutEventAnswerForcesNothingAndAGatedKeyKeepsTheLastDelivery) {
  sink.nextResult = -1;
  poll.poll(3, t0);
  EXPECT_TRUE(poll.poll(3, t0 + ms(199))) << "-1 does not open the gate";
  EXPECT_EQ(poll.pacer().lastDelivery(), t0);
  EXPECT_FALSE(poll.poll(3, t0 + ms(200)));
  EXPECT_EQ(sink.deliveries.size(), 2u);
}

}  // namespace
}  // namespace kavrel
