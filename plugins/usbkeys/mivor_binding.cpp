// mivor.dll, bound once and never released.
#include "mivor_binding.h"

#include <windows.h>

#include <atomic>

#include "vendor_library.h"

namespace kavrel {
namespace {

// Set once both are found; a nativeRun on another thread sees them whole or not at all.
std::atomic<SetBaudFunction> setBaud{nullptr};
std::atomic<GetInfraCodeFunction> getInfraCode{nullptr};

constexpr UINT kNoSystemBoxes = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

}  // namespace

bool bindMivor(MivorEntries& entries) {
  if (!setBaud.load() || !getInfraCode.load()) {
    SetErrorMode(kNoSystemBoxes);
    HMODULE module = loadVendorLibrary("mivor.dll");
    if (!module) return false;
    auto baud = reinterpret_cast<SetBaudFunction>(reinterpret_cast<void*>(GetProcAddress(module, "DoSetRS232Baud")));
    auto read = reinterpret_cast<GetInfraCodeFunction>(reinterpret_cast<void*>(GetProcAddress(module, "DoGetInfraCode")));
    // An incomplete library stays loaded, as the module handle is not kept.
    if (!baud || !read) return false;
    getInfraCode.store(read);
    setBaud.store(baud);
  }
  entries = {setBaud.load(), getInfraCode.load()};
  return true;
}

}  // namespace kavrel
