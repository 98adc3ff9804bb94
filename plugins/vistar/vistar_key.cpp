// cardpult's key byte as vistar's loop sees it.
#include "vistar_key.h"

#include "key_array_poll.h"

namespace kavrel {

int32_t vistarKeyCode(uint8_t keyByte) { return keyByte == kNoCardKey ? KeyArrayPoll::kNoKey : keyByte; }

}  // namespace kavrel
