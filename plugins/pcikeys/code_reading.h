// Reading the remote's codes from the card's status register, one poll at a time, and handing
// them on paced: to the callback, or printed when there is none.
#pragma once

#include <cstdint>
#include <optional>

#include "code_pacing.h"
#include "genius_settings.h"
#include "remote_code_callback.h"
#include "status_decoding.h"

namespace kavrel {

class CodeReader {
 public:
  CodeReader(StatusDecoding decoding, const LoopSettings& settings, RemoteCodeCallback callback)
      : decoding_(decoding), settings_(settings), callback_(callback) {}

  // Once per start, after the map: a first status read and the start of pacing.
  void PrepareCodeReading();
  // Clears and sets the rescan bit, then reads the status dword; nothing when the read failed.
  std::optional<uint32_t> ReadStatus();
  void DeliverCode(int32_t code);
  // ReadStatus, DecodeStatus and, when a code results, DeliverCode.
  void poll();

 private:
  StatusDecoding decoding_;
  const LoopSettings& settings_;
  RemoteCodeCallback callback_;
  CodePacer pacer_;
  bool firstPoll_ = true;
};

}  // namespace kavrel
