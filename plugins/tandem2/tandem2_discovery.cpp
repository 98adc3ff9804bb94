// Tandem2 discovery: the hint, then the registry's serial ports one by one.
#include "tandem2_discovery.h"

#include <windows.h>

#include "error_box.h"
#include "identification_probe.h"
#include "port_name_string.h"
#include "serial_comm_key.h"
#include "utf_chars.h"

namespace kavrel {
namespace {

// The hint's port has no kernel name at hand; this one lets it through the name test.
constexpr char kHintKernelName[] = "VCP0";
constexpr DWORD kValueNameSize = 16;
constexpr DWORD kPortNameSize = 8;

}  // namespace

jstring findTandem2Port(JNIEnv* env, jstring hint) {
  {
    const UtfChars hintName(env, hint);
    if (hintName.get() && answersAsTandem2(hintName.get(), kHintKernelName)) return hint;
  }

  SerialCommKey key;
  if (!key.opened()) {
    showErrorBox("error opening registry");
    return nullptr;
  }
  char kernelName[kValueNameSize];
  char portName[kPortNameSize];
  bool found = false;
  for (DWORD index = 0; !found; ++index) {
    const SerialCommKey::Value value = key.read(index, kernelName, sizeof kernelName, portName, sizeof portName);
    if (value == SerialCommKey::Value::End) break;
    found = value == SerialCommKey::Value::Read && answersAsTandem2(portName, kernelName);
  }
  key.close();
  return newPortNameString(env, found ? portName : nullptr);
}

}  // namespace kavrel
