// skyvane's reading of the stack's registration statuses and of the remote's key bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "stack_status.h"

namespace {

TEST(SkyvaneRegistration, EachKnownStatusHasItsLineAndOthersNone) {
  const struct {
    int status;
    const char* line;
  } cases[] = {
      {1, "Register callback succeeds.\n"},
      {0, "if the function fails for other reasons.\n"},
      {2, "System error(s) occurs.\n"},
      {3, "Bluetooth is not started.\n"},
      {9, "Register callback: parameter(s) is (/are) not correct\n"},
      {4, nullptr},
      {-1, nullptr},
      {255, nullptr},
  };
  for (const auto& c : cases) {
    const char* line = skyvane::registrationLine(c.status);
    if (c.line == nullptr) {
      EXPECT_EQ(line, nullptr) << "status " << c.status;
    } else {
      ASSERT_NE(line, nullptr) << "status " << c.status;
      EXPECT_STREQ(line, c.line) << "status " << c.status;
    }
  }
}

TEST(SkyvaneKeyCode, BytesArriveSignedSoTheHighHalfIsNegative) {
  const struct {
    uint8_t byte;
    int32_t code;
  } cases[] = {{0x31, 49}, {0x01, 1}, {0x7F, 127}, {0x80, -128}, {0xFE, -2}, {0xFF, -1}};
  for (const auto& c : cases) EXPECT_EQ(skyvane::keyCode(c.byte), c.code) << "byte " << int(c.byte);
}

}  // namespace
