// Widths of UTF-8 text.
#include "text_width.h"

namespace monitor {

size_t textWidth(std::string_view text) {
  size_t width = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

std::string padToWidth(const std::string& text, size_t width) {
  const size_t have = textWidth(text);
  return have >= width ? text : text + std::string(width - have, ' ');
}

}  // namespace monitor
