// The Beholder library's answers as the receive loop sees them.
#include "beholder_poll.h"

namespace kavrel {
namespace {

constexpr int32_t kFirstNonKey = 255;

}  // namespace

int32_t beholderKeyCode(int32_t libraryCode) { return libraryCode >= kFirstNonKey ? kNoBeholderKey : libraryCode; }

}  // namespace kavrel
