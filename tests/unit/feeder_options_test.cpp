// The feeder's command line: the interface the real-signal tests call, and what it refuses.
#include "feeder_options.h"

#include <gtest/gtest.h>

namespace tandem2feeder {
namespace {

using Args = std::vector<std::string>;

TEST(FeederOptions, TakesThePrefixPortRecordingAndCommand) {
  std::string error;
  const auto options = parseFeederOptions(
      {"/tmp/wp", "45", "keys.mode2", "--", "wine", "kavrel-monitor.exe", "--port", "COM45", "--", "x"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->winePrefix, "/tmp/wp");
  EXPECT_EQ(options->comNumber, 45);
  EXPECT_EQ(options->recording, "keys.mode2");
  EXPECT_EQ(options->settleMs, 200);
  // Everything after the first "--" belongs to the command, a later "--" too.
  EXPECT_EQ(options->command, (Args{"wine", "kavrel-monitor.exe", "--port", "COM45", "--", "x"}));
}

TEST(FeederOptions, SettleTimeComesFirst) {
  std::string error;
  const auto options = parseFeederOptions({"--settle-ms", "250", "/tmp/wp", "7", "k.mode2", "--", "true"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->settleMs, 250);
  EXPECT_EQ(options->comNumber, 7);
  EXPECT_EQ(options->command, Args{"true"});
}

TEST(FeederOptions, RefusesWhatMakesNoSense) {
  const Args cases[] = {
      {},
      {"/tmp/wp", "45", "k.mode2"},                    // no command
      {"/tmp/wp", "45", "k.mode2", "--"},              // an empty command
      {"/tmp/wp", "45", "--", "true"},                 // no recording
      {"/tmp/wp", "45", "k.mode2", "extra", "--", "true"},
      {"/tmp/wp", "COM45", "k.mode2", "--", "true"},   // the number only
      {"/tmp/wp", "0", "k.mode2", "--", "true"},
      {"/tmp/wp", "256", "k.mode2", "--", "true"},
      {"/tmp/wp", "-1", "k.mode2", "--", "true"},
      {"--settle-ms", "/tmp/wp", "45", "k.mode2", "--", "true"},
      {"--settle-ms", "1.5", "/tmp/wp", "45", "k.mode2", "--", "true"},
      {"--settle-ms", "9999999999", "/tmp/wp", "45", "k.mode2", "--", "true"},
  };
  for (const Args& args : cases) {
    std::string error;
    EXPECT_FALSE(parseFeederOptions(args, error)) << testing::PrintToString(args);
    EXPECT_FALSE(error.empty()) << testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace tandem2feeder
