// The one difference between pcikeys1, pcikeys2 and pcikeys3: PCIKEYS_BUILD names the build.
#include "receive_sequence.h"

namespace kavrel {

#if PCIKEYS_BUILD == 1
const StatusDecoding kStatusDecoding = StatusDecoding::KeyInBits8To15;
#elif PCIKEYS_BUILD == 2
const StatusDecoding kStatusDecoding = StatusDecoding::FlagBit18CodeBits20To27;
#elif PCIKEYS_BUILD == 3
const StatusDecoding kStatusDecoding = StatusDecoding::KeyBelowC0;
#else
#error "PCIKEYS_BUILD must be 1, 2 or 3"
#endif

}  // namespace kavrel
