// Pulse-train cleaning: glitch merging, the even start, odd length, both threshold comparisons.
#include "pulse_train_cleaning.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavrel {
namespace {

constexpr GlitchRule kSigned3{3, GlitchComparison::Signed};
constexpr GlitchRule kUnsigned0{0, GlitchComparison::Unsigned};

std::vector<int32_t> clean(const std::vector<int32_t>& source, GlitchRule rule) {
  // One spare slot past the source's size shows any write beyond it.
  std::vector<int32_t> destination(source.size() + 1, -77);
  const size_t count = cleanPulseTrain(source.data(), source.size(), destination.data(), rule);
  EXPECT_EQ(destination.back(), -77) << "wrote past the source's length";
  EXPECT_LE(count, source.size());
  destination.resize(count);
  return destination;
}

struct CleaningCase {
  const char* what;
  std::vector<int32_t> source;
  GlitchRule rule;
  std::vector<int32_t> expected;
};

class Cleaning : public testing::TestWithParam<CleaningCase> {};

TEST_P(Cleaning, GivesTheExpectedTrain) {
  const CleaningCase& c = GetParam();
  const std::vector<int32_t> source = c.source;
  EXPECT_EQ(clean(c.source, c.rule), c.expected) << c.what;
  EXPECT_EQ(c.source, source) << "the source must stay unchanged";
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Cleaning,
    testing::Values(
        CleaningCase{"glitch between two pulses merges all three", {5, 2, 5}, kSigned3, {12}},
        CleaningCase{"leading glitch, odd index never starts", {2, 5, 6, 7}, kSigned3, {6}},
        CleaningCase{"trailing glitch merges, then trimmed", {5, 6, 2}, kSigned3, {5}},
        CleaningCase{"glitch consumes its follower", {5, 6, 7, 2, 8}, kSigned3, {5, 6, 17}},
        CleaningCase{"two glitches in a row", {5, 1, 1, 6, 7}, kSigned3, {7, 6, 7}},
        CleaningCase{"empty source", {}, kSigned3, {}},
        CleaningCase{"every even element a glitch", {3, 9, 0, 9, -4, 9}, kSigned3, {}},
        CleaningCase{"single sound element", {9}, kSigned3, {9}},
        CleaningCase{"two sound elements keep the first", {9, 8}, kSigned3, {9}},
        CleaningCase{"threshold itself is a glitch", {4, 3, 4}, kSigned3, {11}},
        CleaningCase{"negative element is a signed glitch", {10, -2, 10, 20, 30}, kSigned3, {18, 20, 30}},
        CleaningCase{"unsigned 0: only trimmed when no zero", {1, 2, 3, 4}, kUnsigned0, {1, 2, 3}},
        CleaningCase{"unsigned 0: zero merges with its neighbours", {7, 0, 5, 6, 8}, kUnsigned0, {12, 6, 8}},
        CleaningCase{"unsigned 0: negative is no glitch", {-1, 2, 3}, kUnsigned0, {-1, 2, 3}},
        CleaningCase{"unsigned 0: leading zero dropped", {0, 1, 2, 3}, kUnsigned0, {2}},
        CleaningCase{"sums wrap at 32 bits", {2147483647, 1, 1}, kSigned3, {-2147483647}}),
    [](const testing::TestParamInfo<CleaningCase>& info) { return "case" + std::to_string(info.index); });

TEST(Cleaning, FullBufferStaysInBounds) {
  std::vector<int32_t> source(256, 10);
  source[255] = 1;  // a glitch as the very last element has no follower to consume
  const std::vector<int32_t> train = clean(source, kSigned3);
  ASSERT_EQ(train.size(), 255u);
  EXPECT_EQ(train.back(), 11);
}

}  // namespace
}  // namespace kavrel
