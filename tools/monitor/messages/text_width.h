// Widths of UTF-8 text as a console shows it: one column per character, not per byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace monitor {

// The characters of UTF-8 text (continuation bytes do not count).
size_t textWidth(std::string_view text);

// text followed by spaces up to width characters.
std::string padToWidth(const std::string& text, size_t width);

}  // namespace monitor
