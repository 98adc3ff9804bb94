// Pure pieces of the LifeView driver check: the version resource's sub-block name and
// the product-name test.
#pragma once

#include <cstdint>
#include <string>

namespace cardpult {

// "\StringFileInfo\%04x%04x\%s" with the first translation's language and code page.
std::string StringFileInfoSubBlock(uint16_t language, uint16_t codePage, const char* name);

// The product name upper-cased in a buffer of 260 bytes (at most 259 bytes examined) contains
// "LIFEVIEW".
bool NamesLifeView(const std::string& productName);

// The driver files that are tried, in order, below the Windows directory.
extern const char* const kLifeViewDrivers[2];

}  // namespace cardpult
