// vistar's decisions without cardpult: which capture device the search picks and what it leaves
// of the names, the key bytes that are keys, and a held key at vistar's polling pace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_fixture.h"
#include "key_array_poll.h"
#include "vistar_key.h"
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

TEST(VistarKeyCode, KeyBytesAreCodesAsTheyAreExceptTheNoKeyByte) {
  const struct {
    uint8_t keyByte;
    int32_t code;
  } cases[] = {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, KeyArrayPoll::kNoKey}};
  for (const auto& c : cases) EXPECT_EQ(vistarKeyCode(c.keyByte), c.code) << int(c.keyByte);
}

TEST(VistarPoll, HeldKeyIsDeliveredOncePerCallbackFrequencyFirstWithoutRepeat) {
  Settings settings{200, 300};
  RecordingSink sink;
  KeyArrayPoll poll{kTicksPerSecond, settings, sink};
  // As the loop polls: at once after a delivery, 20 ms after anything else.
  std::vector<int64_t> deliveredAt;
  int64_t t = 0;
  for (int i = 0; i < 40; ++i) {
    const size_t before = sink.deliveries.size();
    const bool pause = poll.poll(vistarKeyCode(9), ms(3'600'000 + t));
    if (sink.deliveries.size() > before) deliveredAt.push_back(t);
    if (pause) t += 20;
  }
  EXPECT_EQ(deliveredAt, (std::vector<int64_t>{0, 200, 400, 600}));
  ASSERT_EQ(sink.deliveries.size(), deliveredAt.size());
  EXPECT_EQ(sink.deliveries[0].train, std::vector<int32_t>{9});
  EXPECT_FALSE(sink.deliveries[0].repeat) << "the last delivery starts at -1000, far in the past";
  for (size_t i = 1; i < sink.deliveries.size(); ++i) EXPECT_TRUE(sink.deliveries[i].repeat) << i;
}

}  // namespace
}  // namespace kavrel
