// Tries the protocols of the timing table on a frame and picks the verdict.
#include "ir_decoder.h"

#include <optional>

#include "biphase.h"
#include "protocol_fields.h"
#include "pulse_coding.h"

namespace monitor::ir {
namespace {

Attempt tryPulseCoded(const PulseCodedTiming& timing, const std::vector<double>& frame) {
  PulseCodedBits bits{};
  Attempt attempt;
  if (!readPulseCoded(timing, frame, bits, attempt)) return attempt;
  return namePulseCoded(timing.family, bits, static_cast<int>(frame.size()));
}

Attempt tryBiphase(const BiphaseTiming& timing, const std::vector<double>& frame) {
  std::vector<bool> halves;
  Attempt attempt;
  if (!readHalfBits(timing, frame, halves, attempt)) return attempt;
  const int length = static_cast<int>(frame.size());
  return timing.family == Family::Rc5 ? nameRc5(std::move(halves), length) : nameRc6(std::move(halves), length);
}

// The refusal of the protocol the frame resembles most: the one it kept to longest, then the one
// whose length it missed by least; first in the table on a tie.
bool resemblesMore(const Attempt& candidate, const Attempt& best) {
  if (candidate.reached != best.reached) return candidate.reached > best.reached;
  return candidate.lengthMiss < best.lengthMiss;
}

}  // namespace

Verdict decodeFrame(std::vector<double> frame) {
  if (frame.size() % 2 == 0 && !frame.empty()) frame.pop_back();
  if (frame.empty()) return Refusal{NoPulses{}};

  std::vector<Attempt> attempts;
  for (const PulseCodedTiming& timing : kPulseCoded)
    if (startsLike(timing, frame)) attempts.push_back(tryPulseCoded(timing, frame));
  for (const BiphaseTiming& timing : kBiphase)
    if (startsLike(timing, frame)) attempts.push_back(tryBiphase(timing, frame));

  const Decoded* named = nullptr;
  const Attempt* closest = nullptr;
  for (const Attempt& attempt : attempts) {
    if (const auto* decoded = std::get_if<Decoded>(&attempt.verdict)) {
      if (named != nullptr && named->form != decoded->form) return Refusal{Ambiguous{named->form, decoded->form}};
      named = decoded;
    } else if (closest == nullptr || resemblesMore(attempt, *closest)) {
      closest = &attempt;
    }
  }
  if (named != nullptr) return *named;
  if (closest != nullptr) return closest->verdict;
  return Refusal{UnknownStart{frame[0], frame.size() > 1 ? frame[1] : 0.0}};
}

std::vector<Verdict> decodeTrain(const std::vector<double>& train) {
  std::vector<Verdict> verdicts;
  std::vector<double> frame;
  for (size_t index = 0; index < train.size(); ++index) {
    const bool gap = index % 2 == 1 && train[index] >= kFrameGapMicroseconds;
    if (!gap) frame.push_back(train[index]);
    if (gap || index + 1 == train.size()) {
      verdicts.push_back(decodeFrame(frame));
      frame.clear();
    }
  }
  if (verdicts.empty()) verdicts.push_back(decodeFrame({}));
  return verdicts;
}

}  // namespace monitor::ir
