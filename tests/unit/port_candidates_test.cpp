// The candidate list of Vanta discovery: order, room for ten, names that do not fit, and the
// comparison that passes the hint's port over.
#include "port_candidates.h"

#include <gtest/gtest.h>

#include <string>

namespace kavrel {
namespace {

TEST(PortCandidates, KeepsTenNamesInTheOrderGiven) {
  PortCandidates candidates;
  for (int i = 1; i <= 10; ++i) {
    EXPECT_FALSE(candidates.full());
    EXPECT_TRUE(candidates.add(("COM" + std::to_string(i)).c_str()));
  }
  EXPECT_TRUE(candidates.full());
  EXPECT_FALSE(candidates.add("COM11"));
  ASSERT_EQ(candidates.size(), 10u);
  EXPECT_STREQ(candidates[0], "COM1");
  EXPECT_STREQ(candidates[9], "COM10");
}

TEST(PortCandidates, NameMustFitSixBytesWithItsZero) {
  PortCandidates candidates;
  EXPECT_FALSE(candidates.add("COM100"));
  const char unterminated[6] = {'C', 'O', 'M', '1', '2', '3'};
  EXPECT_FALSE(candidates.add(unterminated)) << "nothing is read beyond the six bytes";
  EXPECT_TRUE(candidates.add("COM12"));
  EXPECT_TRUE(candidates.add(""));
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_STREQ(candidates[0], "COM12");
}

TEST(SamePortName, ComparesWithoutLetterCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"COM5", "COM5", true},  {"COM5", "com5", true},   {"cOm12", "CoM12", true}, {"COM5", "COM50", false},
      {"COM50", "COM5", false}, {"COM5", "COM6", false}, {"", "", true},           {"COM5", nullptr, false},
      {nullptr, nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(samePortName(c.a, c.b), c.same) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

}  // namespace
}  // namespace kavrel
