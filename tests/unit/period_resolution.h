// How near the tandem2 plug-in's reading of a period byte can come to the period it stands for:
// the bounds the feeder's tests hold its encoding to.
#pragma once

namespace tandem2feeder {

constexpr double kUnit = 85.3;                   // µs
constexpr double kSlowTick = 1e6 / 3600;         // µs
constexpr double kFastScaleEdge = 51.5 * kUnit;  // halfway from the fast clock's longest, 51 units, to 52

// The fast clock reaches every whole unit, so rounding to units is its only loss; the slow clock
// loses up to half a tick, and the rounding to units adds up to half a unit more.
inline double worstError(double us) { return us > kFastScaleEdge ? kSlowTick / 2 + kUnit / 2 : kUnit / 2; }

}  // namespace tandem2feeder
