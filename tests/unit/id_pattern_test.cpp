// Matching device IDs against wildcard patterns.
#include <gtest/gtest.h>

#include "id_pattern.h"

namespace kavrel {
namespace {

TEST(MatchIdPattern, Table) {
  struct Case {
    const char* id;
    const char* pattern;
    bool matches;
  } cases[] = {
      // The one pattern in use.
      {"PCI\\VEN_1131&DEV_7134&SUBSYS_01385168&REV_01", "PCI\\VEN_1131&DEV_713*", true},
      {"pci\\ven_1131&dev_7133&subsys_4e851131&rev_d1", "PCI\\VEN_1131&DEV_713*", true},
      {"PCI\\VEN_1131&DEV_713", "PCI\\VEN_1131&DEV_713*", true},
      {"PCI\\VEN_1131&DEV_7146&SUBSYS_00000000&REV_01", "PCI\\VEN_1131&DEV_713*", false},
      {"PCI\\VEN_1132&DEV_7134", "PCI\\VEN_1131&DEV_713*", false},
      {"PCI\\VEN_1131&DEV_71", "PCI\\VEN_1131&DEV_713*", false},
      {"", "PCI\\VEN_1131&DEV_713*", false},
      // Without a star: the whole ID, any case.
      {"PCI\\CC_0480", "pci\\cc_0480", true},
      {"PCI\\CC_04800", "PCI\\CC_0480", false},
      {"PCI\\CC_048", "PCI\\CC_0480", false},
      // Several stars, runs of stars, a star first.
      {"PCI\\VEN_1131&DEV_7134&SUBSYS_01385168", "PCI*VEN_1131*SUBSYS*", true},
      {"PCI\\VEN_1131&DEV_7134", "PCI*VEN_1131**DEV*34", true},
      {"PCI\\VEN_1131&DEV_7134", "*7134", true},
      {"PCI\\VEN_1131&DEV_7134", "*", true},
      {"PCI\\VEN_1131&DEV_7134", "***", true},
      {"PCI\\VEN_1131&DEV_7134", "*VEN_1132*", false},
      // A middle segment found only at its second occurrence: the first place where its first
      // character stands is not it.
      {"PCI\\VEN_1131&DEV_7134", "PCI*1&D*4", true},
      {"AXAYABZ", "A*ab*", true},
      {"aabab", "a*ab*b", true},
      // The last segment must end the ID and fit in what remains after the middle ones.
      {"PCI\\VEN_1131&DEV_7134", "PCI*DEV*7134", true},
      {"PCI\\VEN_1131&DEV_7134", "PCI*DEV_71*7134", false},
      {"AB", "A*ABC", false},
      {"ABC", "ABC*BC", false},
      {"XYZ", "X*TOO_LONG", false},
      {"PCI\\VEN_1131&DEV_7134&REV_01", "PCI*7134", false},
      // Digits and punctuation are compared exactly, letters in either case.
      {"pci\\VEN_1131&dev_7134", "PCI\\ven_1131&DEV*", true},
      {"PCI/VEN_1131", "PCI\\*", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchIdPattern(c.id, c.pattern), c.matches) << c.id << " against " << c.pattern;
}

}  // namespace
}  // namespace kavrel
