// Which serial ports may hold a Tandem2 receiver: those of virtual-COM-port drivers, whose kernel
// device names (such as \Device\VCP0) contain "vcp".
#pragma once

namespace kavrel {

// True when kernelDeviceName contains "vcp" in any case; false for null.
bool namesVirtualComPort(const char* kernelDeviceName);

}  // namespace kavrel
