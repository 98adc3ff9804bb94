// Which of cardpult's capture devices vistar selects: the first whose name marks a Vistar card.
#pragma once

#include <cstdint>
#include <functional>

namespace kavrel {

// Asks deviceName for 0, 1, 2 and so on until it gives null, upper-casing each name in place (a
// to z only), and returns the index of the first name containing "VISTAR" or, failing that,
// "FALCON". When none does, the index one past the first null name: selecting it selects nothing.
uint32_t findVistarDevice(const std::function<char*(uint32_t)>& deviceName);

}  // namespace kavrel
