// Bi-phase timing: every element after the leader is a run of whole half-bits.
#include "biphase.h"

#include <cmath>

namespace monitor::ir {
namespace {

bool fitsLeader(double microseconds, int nominal) {
  return std::fabs(microseconds - nominal) <= allowance(nominal, kLeaderTolerance);
}

// How many half-bits the element lasts, or 0.
int run(const BiphaseTiming& timing, double microseconds) {
  const long halves = std::lround(microseconds / timing.halfBit);
  if (halves < 1 || halves > timing.longestRun) return 0;
  const double nominal = static_cast<double>(halves * timing.halfBit);
  return std::fabs(microseconds - nominal) <= biphaseAllowance(nominal, timing.halfBit) ? static_cast<int>(halves) : 0;
}

size_t leaderLength(const BiphaseTiming& timing) { return timing.leaderPulse != 0 ? 2 : 0; }

}  // namespace

bool startsLike(const BiphaseTiming& timing, const std::vector<double>& frame) {
  if (frame.size() < 2) return false;
  if (timing.leaderPulse != 0)
    return fitsLeader(frame[0], timing.leaderPulse) && fitsLeader(frame[1], timing.leaderSpace);
  return run(timing, frame[0]) != 0 && run(timing, frame[1]) != 0;
}

bool readHalfBits(const BiphaseTiming& timing, const std::vector<double>& frame, std::vector<bool>& halves,
                  Attempt& attempt) {
  const size_t first = leaderLength(timing);
  for (size_t index = 0; index < first && index < frame.size(); ++index) {
    const int leader = index == 0 ? timing.leaderPulse : timing.leaderSpace;
    if (!fitsLeader(frame[index], leader)) {
      attempt = {Refusal{TimingOff{timing.family,
                                   Role::Leader,
                                   index % 2 == 0,
                                   static_cast<int>(index / 2) + 1,
                                   frame[index],
                                   {leader},
                                   kLeaderTolerance}},
                 static_cast<int>(index)};
      return false;
    }
  }
  halves.clear();
  for (size_t index = first; index < frame.size(); ++index) {
    const int halfBits = run(timing, frame[index]);
    if (halfBits == 0) {
      std::vector<int> nominal;
      for (int n = 1; n <= timing.longestRun; ++n) nominal.push_back(n * timing.halfBit);
      attempt = {Refusal{TimingOff{timing.family, Role::HalfBit, index % 2 == 0, static_cast<int>(index / 2) + 1,
                                   frame[index], nominal, kBitTolerance}},
                 static_cast<int>(index)};
      return false;
    }
    halves.insert(halves.end(), halfBits, index % 2 == 0);
  }
  return true;
}

}  // namespace monitor::ir
