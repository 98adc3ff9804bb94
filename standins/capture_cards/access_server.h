// The SAA713x device-access server: server, device, GPIO and auxiliary objects with their methods
// at the positions the capture driver's server has them.
#pragma once

#include <windows.h>

namespace capturecards {

HRESULT createAccessServer(REFIID iid, void** object);

}  // namespace capturecards
