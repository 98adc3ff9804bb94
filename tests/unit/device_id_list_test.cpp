// Reading device-ID lists: the retry with the size asked for, and the list always ended.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device_id_list.h"

namespace kavrel {
namespace {

using Ids = std::vector<std::string>;

// A property that holds data of the given type and answers as SetupAPI does.
struct StoredProperty {
  std::string data;
  uint32_t type = kRegMultiSz;
  std::vector<uint32_t> offers = {};

  PropertyReader reader() {
    return [this](uint8_t* buffer, uint32_t offered) {
      offers.push_back(offered);
      const uint32_t size = static_cast<uint32_t>(data.size());
      if (size > offered) return PropertyRead{false, kErrorInsufficientBuffer, type, size};
      std::memcpy(buffer, data.data(), size);
      return PropertyRead{true, 0, type, size};
    };
  }
};

std::string multiString(const Ids& ids) {
  std::string s;
  for (const std::string& id : ids) s += id + '\0';
  return s + '\0';
}

TEST(ReadDeviceIdList, StringsInOrderUpToTheFirstEmptyOne) {
  StoredProperty p{multiString({"PCI\\VEN_1131&DEV_7134&SUBSYS_01385168&REV_01", "PCI\\VEN_1131&DEV_7134"})};
  EXPECT_EQ(ReadDeviceIdList(p.reader()), (Ids{"PCI\\VEN_1131&DEV_7134&SUBSYS_01385168&REV_01", "PCI\\VEN_1131&DEV_7134"}));
  EXPECT_EQ(p.offers, std::vector<uint32_t>{8192});

  p.data = std::string("A\0\0B\0\0", 6);
  EXPECT_EQ(ReadDeviceIdList(p.reader()), Ids{"A"}) << "what follows the empty string is not read";
  p.data = multiString({});
  EXPECT_EQ(ReadDeviceIdList(p.reader()), Ids{});
}

TEST(ReadDeviceIdList, DataWithoutItsTerminatingZerosIsEndedBehindWhatCame) {
  StoredProperty p{std::string("PCI\\VEN_1131\0PCI\\CC_0480", 24)};
  EXPECT_EQ(ReadDeviceIdList(p.reader()), (Ids{"PCI\\VEN_1131", "PCI\\CC_0480"}));
  // Filling the whole offer: the two zeros go into the spare bytes.
  p.data = std::string(8192, 'X');
  const auto ids = ReadDeviceIdList(p.reader());
  ASSERT_TRUE(ids);
  EXPECT_EQ(*ids, Ids{std::string(8192, 'X')});
}

TEST(ReadDeviceIdList, ListLongerThanTheFirstReadIsReadAgainWithTheSizeAskedFor) {
  Ids many;
  for (int i = 0; i < 400; ++i) many.push_back("PCI\\VEN_1131&DEV_7134&SUBSYS_" + std::to_string(10000000 + i));
  StoredProperty p{multiString(many)};
  ASSERT_GT(p.data.size(), 8192u);
  EXPECT_EQ(ReadDeviceIdList(p.reader()), many);
  EXPECT_EQ(p.offers, (std::vector<uint32_t>{8192, static_cast<uint32_t>(p.data.size())}));
}

TEST(ReadDeviceIdList, OtherFailuresGiveNothing) {
  // A short buffer for data that is no multi-string; any other error.
  StoredProperty notMulti{std::string(9000, 'X'), 1};
  EXPECT_FALSE(ReadDeviceIdList(notMulti.reader()));
  EXPECT_EQ(notMulti.offers.size(), 1u);
  EXPECT_FALSE(ReadDeviceIdList([](uint8_t*, uint32_t) { return PropertyRead{false, 13, kRegMultiSz, 0}; }));
  // A property that keeps asking for no more than it was offered would be read for ever.
  int reads = 0;
  EXPECT_FALSE(ReadDeviceIdList([&](uint8_t*, uint32_t offered) {
    ++reads;
    return PropertyRead{false, kErrorInsufficientBuffer, kRegMultiSz, offered};
  }));
  EXPECT_EQ(reads, 1);
}

TEST(ReadDeviceIdList, APropertyThatGrowsBetweenReadsIsAskedAgain) {
  StoredProperty p{multiString({std::string(9000, 'A')})};
  int reads = 0;
  const auto ids = ReadDeviceIdList([&](uint8_t* buffer, uint32_t offered) {
    if (++reads == 2) p.data = multiString({std::string(12000, 'B')});
    return p.reader()(buffer, offered);
  });
  ASSERT_TRUE(ids);
  EXPECT_EQ(*ids, Ids{std::string(12000, 'B')});
  EXPECT_EQ(reads, 3);
}

}  // namespace
}  // namespace kavrel
