// The receiver classes a plug-in can implement, and how to tell which one a DLL implements from
// the natives it exports.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "native_export_name.h"

namespace monitor {

struct ReceiverClass {
  std::string name;         // e.g. "EdgeLine"
  bool runTakesPort;        // nativeRun@12 (a port name) rather than nativeRun@8
  bool findsDevice;         // has nativeFindDevice@12
  std::string closeNative;  // "nativeCloseDevice", "nativeClose" or "" when it has none
  // What the monitor must know of the class beyond its exports:
  bool closeEndsRun = true;      // its close ends nativeRun (else only Ctrl+C ends the monitor)
  bool codesInArrays = false;    // its one-element arrays are key codes, not pulse trains
  bool runReturnsAtOnce = false;  // nativeRun returns a jboolean at once; readers work on until closed
  bool setsPacingFirst = false;  // works with other pacing values until the application sets them
  bool timesEdges = false;       // times modem-line edges: --replay and --check apply
};

using kavrel::NativeNames;

// The class whose nativeRun the module exports; hasExport answers for an export name. Decorated
// names tell whether nativeRun takes a port; for plain ones the class's own signature does.
std::optional<ReceiverClass> recogniseReceiverClass(NativeNames names,
                                                    const std::function<bool(const std::string&)>& hasExport);

}  // namespace monitor
