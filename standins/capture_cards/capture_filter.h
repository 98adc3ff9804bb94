// A capture filter of one scripted card: IBaseFilter with an empty pin list, IKsPropertySet
// answered by the card's driver, and optionally the SAA713x filter interface.
#pragma once

#include <windows.h>

namespace capturecards {

HRESULT createCaptureFilter(int card, int position, REFIID iid, void** object);

}  // namespace capturecards
