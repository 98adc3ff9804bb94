// The boxes of the pcikeys plug-ins that ask the user to act.
#pragma once

#include <windows.h>

namespace kavrel {

// No tuner card can be used: the driver's device would not open. Names our support contacts.
void showTunerCardMissingBox();
// The driver does not answer the map request: it must be installed from the product's site.
void showDriverMissingBox();
// The system's text for a failed Windows call, captioned "Remote Control"; nothing when the
// system has no text for the code.
void ShowSystemError(DWORD error);

}  // namespace kavrel
