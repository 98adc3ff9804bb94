// The remote-control protocols the monitor names: their nominal timings and the tolerances we
// accept, in one place. Durations in microseconds.
#pragma once

#include <array>

namespace monitor::ir {

// A protocol's framing, as told by its leader and its bit coding.
enum class Family { Nec, NecRepeat, Samsung, Jvc, JvcHeaderless, Sony, Kaseikyo, Rc5, Rc6 };

// Trains reach the monitor in units of 85.3 us, truncated, so every element may come up to one unit
// short: each tolerance below is a share of the nominal time plus this one unit.
inline constexpr double kQuantumMicroseconds = 85.3;
// Bit times: ±25 %, the middle of what common receivers accept (LIRC's remotes use 30 %).
inline constexpr double kBitTolerance = 0.25;
// Leaders: ±20 %, enough for a sloppy remote yet narrow enough to keep most leaders apart; where
// two still overlap (NEC and JVC, Sony and RC6), the bit timing and the length decide.
inline constexpr double kLeaderTolerance = 0.20;
// A space this long ends a frame: longer than any space inside a frame of these protocols (a 4.5 ms
// leader space, 5.5 ms with its tolerance) and shorter than any gap between two frames (the
// shortest: 6.6 ms after a Sony 20-bit frame of all ones, whose frames start every 45 ms).
inline constexpr double kFrameGapMicroseconds = 6000;

// How far an element may lie from its nominal time.
constexpr double allowance(double nominal, double share) { return nominal * share + kQuantumMicroseconds; }
// Bi-phase elements last one, two or three half-bits; an element is taken as the nearest such run,
// within the bit tolerance but never beyond half a half-bit, so that runs never overlap.
constexpr double biphaseAllowance(double run, double halfBit) {
  const double allowed = allowance(run, kBitTolerance);
  return allowed < halfBit / 2 ? allowed : halfBit / 2;
}

// Pulse-distance and pulse-width codings: a leader (none where 0), then one pulse and one space per
// bit, least significant bit first; the element whose two nominal values differ carries the bit.
// With a stop pulse, a last pulse follows the bits; without, the last bit's space is never seen.
struct PulseCodedTiming {
  Family family;
  int leaderPulse, leaderSpace;
  std::array<int, 2> bitPulse;  // for a 0 and a 1
  std::array<int, 2> bitSpace;
  std::array<int, 3> bitCounts;  // the lengths the protocol has; 0 fills unused places
  bool stopPulse;
};

inline constexpr PulseCodedTiming kPulseCoded[] = {
    {Family::Nec, 9000, 4500, {560, 560}, {560, 1690}, {32, 0, 0}, true},
    {Family::NecRepeat, 9000, 2250, {560, 560}, {560, 1690}, {0, 0, 0}, true},
    {Family::Samsung, 4500, 4500, {560, 560}, {560, 1690}, {32, 0, 0}, true},
    {Family::Jvc, 8400, 4200, {526, 526}, {526, 1574}, {16, 0, 0}, true},
    // JVC repeats a held key's frame without the leader.
    {Family::JvcHeaderless, 0, 0, {526, 526}, {526, 1574}, {16, 0, 0}, true},
    {Family::Sony, 2400, 600, {600, 1200}, {600, 600}, {12, 15, 20}, false},
    {Family::Kaseikyo, 3456, 1728, {432, 432}, {432, 1296}, {48, 0, 0}, true},
};

// Bi-phase (Manchester) codings, in half-bit times. RC5: a 1 is space then pulse, 14 bits, the
// first bit's space unseen. RC6: a 1 is pulse then space, after a leader; its fifth bit (the
// trailer, which carries the toggle) lasts twice as long.
struct BiphaseTiming {
  Family family;
  int halfBit;
  int leaderPulse, leaderSpace;
  int longestRun;  // half-bits of one level in a row that the coding can produce
};

inline constexpr BiphaseTiming kBiphase[] = {
    {Family::Rc5, 889, 0, 0, 2},
    {Family::Rc6, 444, 2666, 889, 3},
};

inline constexpr int kRc5Bits = 14;
inline constexpr int kRc6Mode0DataBits = 16;
inline constexpr int kRc6Mode6ADataBits = 32;

}  // namespace monitor::ir
