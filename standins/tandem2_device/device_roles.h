// How each stand-in receiver behaves on its line: it answers the identification request, answers
// without the answer byte, stays silent, or plays what a test scripted.
#pragma once

#include <atomic>
#include <string>

#include "pseudo_terminal.h"

namespace tandem2device {

enum class Role { Answers, AnswersWithoutId, Silent, Player };

// Parses "answers", "other", "silent" or "player"; false for anything else.
bool parseRole(const std::string& text, Role& role);

// Serves the line until stop is set.
void serve(PseudoTerminal& line, Role role, const std::atomic<bool>& stop);

}  // namespace tandem2device
