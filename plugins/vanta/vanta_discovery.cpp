// Vanta discovery: the hint first, then up to ten ports from the registry.
#include "vanta_discovery.h"

#include <windows.h>

#include "error_box.h"
#include "loop_back_probe.h"
#include "port_candidates.h"
#include "port_name_string.h"
#include "serial_comm_key.h"
#include "utf_chars.h"

namespace kavrel {
namespace {

constexpr DWORD kValueNameSize = 16;

// False, after its box, when the registry's list of ports cannot be read.
bool listPorts(PortCandidates& candidates) {
  SerialCommKey key;
  if (!key.opened()) {
    showErrorBox("Failed to open registry!");
    return false;
  }
  char valueName[kValueNameSize];
  char portName[PortCandidates::kNameSize];
  for (DWORD index = 0;; ++index) {
    const SerialCommKey::Value value = key.read(index, valueName, sizeof valueName, portName, sizeof portName);
    if (value == SerialCommKey::Value::End) break;
    if (value != SerialCommKey::Value::Read) continue;
    if (candidates.full())
      showErrorBox("Sorry, unexpected number of COM ports");
    else
      candidates.add(portName);
  }
  return true;
}

}  // namespace

jstring findVantaPort(JNIEnv* env, jstring hint) {
  // The hint's bytes are kept to pass its port over in the walk.
  const UtfChars hintName(env, hint);
  if (hintName.get() && passesLoopBackProbe(hintName.get())) return hint;

  PortCandidates candidates;
  if (!listPorts(candidates)) return nullptr;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (samePortName(candidates[i], hintName.get())) continue;
    if (passesLoopBackProbe(candidates[i])) return newPortNameString(env, candidates[i]);
  }
  return nullptr;
}

}  // namespace kavrel
