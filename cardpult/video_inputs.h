// The walk over DirectShow's video input devices that the list, the selection and the Conexant
// board each make, with its releases in one place.
#pragma once

#include <cstdint>

#include "card_platform.h"

namespace cardpult {

// Opens the category and hands each device's moniker, in order, to visit(position, moniker) until
// visit returns true. Each moniker is released after its visit, the enumerator at the end.
// Returns the category's opening result: S_OK once it opened, whatever visit found.
template <typename Visit>
HResult ForEachVideoInput(Platform& platform, Visit visit) {
  Handle enumerator = nullptr;
  const HResult opened = platform.OpenVideoInputCategory(&enumerator);
  if (opened != kS_OK) {
    if (enumerator) platform.Release(enumerator);
    return opened;
  }
  platform.ResetEnumerator(enumerator);
  Handle moniker = nullptr;
  for (uint32_t position = 0; platform.NextMoniker(enumerator, &moniker) == kS_OK; ++position) {
    const bool stop = visit(position, moniker);
    platform.Release(moniker);
    moniker = nullptr;
    if (stop) break;
  }
  platform.Release(enumerator);
  return kS_OK;
}

}  // namespace cardpult
