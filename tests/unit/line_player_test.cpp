// The feeder's playing waits for the plug-in to set the Tandem2 line, then keeps the bursts' times,
// and stops once the command has ended.
#include "line_player.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "far_end.h"
#include "period_encoder.h"

namespace tandem2feeder {
namespace {

using std::chrono::milliseconds;
using tandem2device::FarEnd;
using tandem2device::freshLink;
using tandem2device::PseudoTerminal;

const std::vector<EncodedBurst> kBursts = {{{0x13, 0x0A, 0x2B, kBurstEndByte}, 0},
                                           {{0x15, kBurstEndByte}, 60000}};
constexpr milliseconds kSettle{80};

// Plays on a thread of its own; ends the command and waits for the player when the test is done.
class Player {
 public:
  Player(PseudoTerminal& port, const std::vector<EncodedBurst>& bursts)
      : thread_([&port, &bursts, this] { result_ = playOnceLineSet(port, bursts, kSettle, end_); }) {}
  ~Player() { stop(); }

  // How long the player took to return after the command ended.
  milliseconds stop() {
    const auto asked = Clock::now();
    end_.signal();
    if (thread_.joinable()) thread_.join();
    return std::chrono::duration_cast<milliseconds>(Clock::now() - asked);
  }
  PlayResult result() const { return result_; }

 private:
  CommandEnd end_;
  PlayResult result_;
  std::thread thread_;
};

TEST(LinePlayer, SendsNothingUntilTheLineIsSetThenKeepsTheBurstsTimes) {
  const std::string link = freshLink("play");
  PseudoTerminal port(link);
  Player player(port, kBursts);
  std::this_thread::sleep_for(milliseconds(30));
  FarEnd far(link);
  EXPECT_TRUE(far.read(150).empty()) << "played into a port not yet at 115200 baud";

  const auto lineSet = Clock::now();
  far.setSpeed(B115200);
  const auto arrivals = far.read(2000, 6);
  std::vector<uint8_t> bytes;
  for (const auto& arrival : arrivals) bytes.push_back(arrival.byte);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x13, 0x0A, 0x2B, kBurstEndByte, 0x15, kBurstEndByte}));
  ASSERT_EQ(arrivals.size(), 6u);
  EXPECT_GE(arrivals[0].at - lineSet, kSettle);
  EXPECT_GE(arrivals[4].at - lineSet, kSettle + milliseconds(60));

  player.stop();
  EXPECT_TRUE(player.result().lineSet);
  EXPECT_EQ(player.result().burstsSent, 2u);
}

TEST(LinePlayer, SendsNothingWhenTheCommandEndsBeforeSettingTheLine) {
  for (const bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "opened at another speed" : "never opened");
    const std::string link = freshLink("unset");
    PseudoTerminal port(link);
    Player player(port, kBursts);
    std::optional<FarEnd> far;
    if (opened) {
      far.emplace(link);
      far->setSpeed(B9600);
    }
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_LT(player.stop(), milliseconds(500));
    EXPECT_FALSE(player.result().lineSet);
    EXPECT_EQ(player.result().burstsSent, 0u);
    if (far) {
      EXPECT_TRUE(far->read(10).empty());
    }
  }
}

TEST(LinePlayer, StopsBetweenBurstsWhenTheCommandEnds) {
  const std::string link = freshLink("stop");
  PseudoTerminal port(link);
  const std::vector<EncodedBurst> bursts = {{{0x13, kBurstEndByte}, 0}, {{0x15, kBurstEndByte}, 60'000'000}};
  Player player(port, bursts);
  FarEnd far(link);
  far.setSpeed(B115200);
  EXPECT_EQ(far.read(2000, 2).size(), 2u);
  EXPECT_LT(player.stop(), milliseconds(500));
  EXPECT_TRUE(player.result().lineSet);
  EXPECT_EQ(player.result().burstsSent, 1u);
}

}  // namespace
}  // namespace tandem2feeder
