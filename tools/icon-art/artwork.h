// Kavrel.3's icon artwork: a remote control sending infrared waves, drawn in code at any size.
#pragma once

#include <cstdint>
#include <vector>

struct Pixel {
  std::uint8_t red, green, blue, alpha;  // straight (not premultiplied) alpha
};

// size x size pixels, top row first.
std::vector<Pixel> drawArtwork(int size);
