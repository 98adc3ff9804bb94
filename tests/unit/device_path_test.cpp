// Device paths of serial ports: prefix, the 128-byte limit, a null name.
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

}  // namespace
}  // namespace kavrel
