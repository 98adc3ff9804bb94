// The kernel-name test of Tandem2 discovery.
#include "vcp_kernel_name.h"

#include <cctype>

namespace kavrel {
namespace {

bool is(char c, char lowerCase) { return std::tolower(static_cast<unsigned char>(c)) == lowerCase; }

}  // namespace

bool namesVirtualComPort(const char* kernelDeviceName) {
  if (kernelDeviceName == nullptr) return false;
  // Each test stops at a mismatch, so the terminating zero is never passed.
  for (const char* p = kernelDeviceName; *p; ++p)
    if (is(p[0], 'v') && is(p[1], 'c') && is(p[2], 'p')) return true;
  return false;
}

}  // namespace kavrel
