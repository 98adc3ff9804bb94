// Telling from the near end when the program behind the COM port has opened it and set its line.
#include "pseudo_terminal.h"

#include <gtest/gtest.h>

#include "far_end.h"

namespace tandem2device {
namespace {

TEST(PseudoTerminal, FarEndCountsAsSetOnlyWhileOpenAtThatSpeed) {
  const std::string link = freshLink("speed");
  PseudoTerminal port(link);
  EXPECT_FALSE(port.farEndOpenAt(B115200)) << "nobody has it open";
  {
    FarEnd far(link);
    EXPECT_FALSE(port.farEndOpenAt(B115200)) << "open at the terminal's first speed";
    far.setSpeed(B9600);
    EXPECT_FALSE(port.farEndOpenAt(B115200)) << "open at another speed";
    EXPECT_TRUE(port.farEndOpenAt(B9600));
    far.setSpeed(B115200);
    EXPECT_TRUE(port.farEndOpenAt(B115200));
    EXPECT_FALSE(port.farEndOpenAt(B9600));
  }
  EXPECT_FALSE(port.farEndOpenAt(B115200)) << "closed again, the speed left as it was set";
}

}  // namespace
}  // namespace tandem2device
