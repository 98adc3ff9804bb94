// The property sets of the cards' capture drivers, as IKsPropertySet of a stand-in filter meets
// them: support queries and the requests of each set, checked against their documented layout.
#pragma once

#include <windows.h>

#include "capture_cards_control.h"

namespace capturecards {

HRESULT querySupported(int32_t card, int32_t object, REFGUID set, DWORD id, DWORD* flags);
HRESULT getProperty(int32_t card, int32_t object, REFGUID set, DWORD id, void* instance, DWORD instanceSize,
                    void* data, DWORD dataSize, DWORD* returned);
HRESULT setProperty(int32_t card, int32_t object, REFGUID set, DWORD id, void* instance, DWORD instanceSize,
                    void* data, DWORD dataSize);

}  // namespace capturecards
