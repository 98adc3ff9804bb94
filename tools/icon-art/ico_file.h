// The .ico file format for one 32-bit-per-pixel image.
#pragma once

#include <cstdint>
#include <vector>

#include "artwork.h"

// A complete .ico file holding one image of size x size pixels (size 1..256), stored as a
// bottom-up DIB with its alpha channel and an AND mask for systems that ignore alpha.
std::vector<std::uint8_t> icoFile(const std::vector<Pixel>& pixels, int size);
