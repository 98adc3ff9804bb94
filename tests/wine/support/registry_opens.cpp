// Recording a plug-in's registry opens.
#include "registry_opens.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace wine_tests {
namespace {

std::mutex mutex;
std::vector<RegistryOpens::Open> recorded;
RegistryOpens* active = nullptr;

decltype(&RegOpenKeyExA) realOpenA = nullptr;
decltype(&RegOpenKeyExW) realOpenW = nullptr;
decltype(&RegCreateKeyExA) realCreateA = nullptr;
decltype(&RegCreateKeyExW) realCreateW = nullptr;

std::string ascii(LPCWSTR text) {
  std::string result;
  for (; text && *text; ++text) result += *text < 0x80 ? static_cast<char>(*text) : '?';
  return result;
}

LONG record(const char* function, HKEY root, std::string subKey, REGSAM access, LONG result) {
  const std::lock_guard<std::mutex> lock(mutex);
  recorded.push_back({function, root, std::move(subKey), access, result});
  return result;
}

LONG WINAPI openA(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, PHKEY key) {
  return record("RegOpenKeyExA", root, subKey ? subKey : "", access, realOpenA(root, subKey, options, access, key));
}
LONG WINAPI openW(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY key) {
  return record("RegOpenKeyExW", root, ascii(subKey), access, realOpenW(root, subKey, options, access, key));
}
LONG WINAPI createA(HKEY root, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                    LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition) {
  return record("RegCreateKeyExA", root, subKey ? subKey : "", access,
                realCreateA(root, subKey, reserved, keyClass, options, access, security, key, disposition));
}
LONG WINAPI createW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                    LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition) {
  return record("RegCreateKeyExW", root, ascii(subKey), access,
                realCreateW(root, subKey, reserved, keyClass, options, access, security, key, disposition));
}

}  // namespace

const std::vector<std::string>& RegistryOpens::recordedCalls() {
  static const std::vector<std::string> calls{"RegOpenKeyExA", "RegOpenKeyExW", "RegCreateKeyExA", "RegCreateKeyExW"};
  return calls;
}

RegistryOpens::RegistryOpens(HMODULE dll) {
  if (active) {
    std::fputs("two registry recorders at once\n", stderr);
    std::abort();
  }
  active = this;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    recorded.clear();
  }
  // Each stand-in passes on to what the slot held, so it chains with other patches of the DLL.
  realOpenA = reinterpret_cast<decltype(realOpenA)>(patch_.replace(dll, "RegOpenKeyExA", reinterpret_cast<void*>(&openA)));
  realOpenW = reinterpret_cast<decltype(realOpenW)>(patch_.replace(dll, "RegOpenKeyExW", reinterpret_cast<void*>(&openW)));
  realCreateA =
      reinterpret_cast<decltype(realCreateA)>(patch_.replace(dll, "RegCreateKeyExA", reinterpret_cast<void*>(&createA)));
  realCreateW =
      reinterpret_cast<decltype(realCreateW)>(patch_.replace(dll, "RegCreateKeyExW", reinterpret_cast<void*>(&createW)));
}

RegistryOpens::~RegistryOpens() {
  patch_.restore();
  active = nullptr;
}

std::vector<RegistryOpens::Open> RegistryOpens::opens() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return recorded;
}

bool readOnlyRights(REGSAM access) {
  return (access & ~static_cast<REGSAM>(KEY_READ | GENERIC_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY)) == 0;
}

}  // namespace wine_tests
