// Asks a serial port whether a Tandem2 receiver is attached to it.
#pragma once

namespace kavrel {

// Probes portName when kernelDeviceName names a virtual COM port: sets the line up, sends the
// identification request and looks for the answer byte in the reply. The port is closed again
// whatever the outcome; a port that cannot be opened fails.
bool answersAsTandem2(const char* portName, const char* kernelDeviceName);

}  // namespace kavrel
