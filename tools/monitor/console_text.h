// The monitor's text on its way out: to a console through the wide-character calls, so that
// Cyrillic shows right whatever the console's code page; to a file or pipe as the UTF-8 it is.
#pragma once

#include <string>

namespace monitor {

// Each writes the UTF-8 text at once (no buffering left behind).
void writeOut(const std::string& text);
void writeError(const std::string& text);

// "kavrel-monitor: message" on standard error; returns the monitor's failure status, 1.
int fail(const std::string& message);

// The language of the messages, from --lang among args or else the user's Windows UI language.
void chooseLanguageFor(int argc, char** argv);

}  // namespace monitor
