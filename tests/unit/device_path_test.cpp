// Device paths of serial ports: prefix, the 128-byte limit, a null name, and which names only the
// device path reaches.
#include "device_path.h"

#include <gtest/gtest.h>

#include <string>

namespace kavrel {
namespace {

TEST(DevicePath, PrefixesThePortName) {
  char path[kDevicePathSize];
  ASSERT_TRUE(formDevicePath("COM3", path));
  EXPECT_STREQ(path, "\\\\.\\COM3");
}

TEST(DevicePath, TakesNamesUpTo123Characters) {
  char path[kDevicePathSize];
  const std::string longest(123, 'A');
  ASSERT_TRUE(formDevicePath(longest.c_str(), path));
  EXPECT_EQ(std::string(path), "\\\\.\\" + longest);

  const std::string tooLong(124, 'A');
  EXPECT_FALSE(formDevicePath(tooLong.c_str(), path));
  EXPECT_STREQ(path, "");
}

TEST(DevicePath, RefusesANullName) {
  char path[kDevicePathSize];
  EXPECT_FALSE(formDevicePath(nullptr, path));
  EXPECT_STREQ(path, "");
}

TEST(DevicePath, OnlyItReachesComPortsFromTen) {
  const struct {
    const char* name;
    bool onlyDevicePath;
  } cases[] = {
      // The DOS device names, which the bare name reaches; COM0 is none, but gets no path either.
      {"COM1", false}, {"COM9", false}, {"com9", false}, {"COM0", false},
      // Two digits or more, in any letter case.
      {"COM10", true}, {"COM12", true}, {"com12", true}, {"cOm99", true}, {"COM256", true}, {"COM01", true},
      // Anything else is left as it was given.
      {"COM", false}, {"COM1A", false}, {"COM12A", false}, {"COM12:", false}, {"COM 12", false},
      {"COM-12", false}, {"XCOM12", false}, {"CO12", false}, {"LPT12", false}, {"CNCA12", false},
      {"\\\\.\\COM12", false}, {"", false}, {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(onlyDevicePathReaches(c.name), c.onlyDevicePath) << (c.name ? c.name : "(null)");
}

}  // namespace
}  // namespace kavrel
