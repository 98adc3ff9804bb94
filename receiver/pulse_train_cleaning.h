// Turns a gathered burst into a pulse train: glitches are merged into the element before them
// together with the element after them, and the train is made to start and end with a pulse.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kavrel {

enum class GlitchComparison {
  Signed,    // zero and negative durations are glitches too
  Unsigned,  // negative durations count as huge, so they never are
};

struct GlitchRule {
  int32_t threshold;  // a duration not greater than this is a glitch
  GlitchComparison comparison;
};

// Cleans count source durations into destination, which must hold count elements; returns the
// length of the cleaned train, 0 or odd. The source is left unchanged.
size_t cleanPulseTrain(const int32_t* source, size_t count, int32_t* destination, GlitchRule rule);

}  // namespace kavrel
