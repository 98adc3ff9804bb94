// The behaviours of the stand-in receivers.
#include "device_roles.h"

#include <chrono>
#include <thread>
#include <vector>

#include "play_script.h"

namespace tandem2device {
namespace {

constexpr int kPollMs = 1;

// The receiver's side of the identification exchange, stated apart from the plug-in's, so that a
// change to either alone fails the discovery tests.
constexpr uint8_t kRequestLead = 0x00;
constexpr uint8_t kIdentifyCommand = 0x49;  // 'I'
constexpr uint8_t kIdentifyAnswer = 0x54;   // 'T'

// Replies to every zero byte followed by the command byte.
void answer(PseudoTerminal& line, const std::vector<uint8_t>& reply, const std::atomic<bool>& stop) {
  uint8_t previous = 0xFF;
  while (!stop) {
    uint8_t bytes[64];
    const size_t n = line.read(bytes, sizeof bytes, kPollMs);
    for (size_t i = 0; i < n; ++i) {
      if (previous == kRequestLead && bytes[i] == kIdentifyCommand && !reply.empty())
        line.write(reply.data(), reply.size());
      previous = bytes[i];
    }
  }
}

// Sends each script the test writes, kPlayDelayMs after reading it.
void play(PseudoTerminal& line, const std::atomic<bool>& stop) {
  ScriptReader script;
  while (!stop) {
    uint8_t byte = 0;
    if (line.read(&byte, 1, kPollMs) == 0 || !script.take(byte)) continue;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPlayDelayMs));
    for (const PlayStep& step : script.steps()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(step.delayMs));
      line.write(&step.periodByte, 1);
    }
  }
}

}  // namespace

bool parseRole(const std::string& text, Role& role) {
  if (text == "answers") role = Role::Answers;
  else if (text == "other") role = Role::AnswersWithoutId;
  else if (text == "silent") role = Role::Silent;
  else if (text == "player") role = Role::Player;
  else return false;
  return true;
}

void serve(PseudoTerminal& line, Role role, const std::atomic<bool>& stop) {
  switch (role) {
    case Role::Answers:
      return answer(line, {0x21, kIdentifyAnswer, 0x7E}, stop);
    case Role::AnswersWithoutId:
      return answer(line, {0x21, 0x7E}, stop);
    case Role::Silent:
      return answer(line, {}, stop);
    case Role::Player:
      return play(line, stop);
  }
}

}  // namespace tandem2device
