// Recording what tandem2.dll opens.
#include "tandem2_lines.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace wine_tests {
namespace {

std::mutex mutex;
std::vector<std::string> openedPaths;
int registryOpenCount = 0;
decltype(&CreateFileA) realCreateFile = nullptr;
decltype(&RegOpenKeyExA) realRegOpenKey = nullptr;
decltype(&ReadFile) realReadFile = nullptr;
std::atomic<bool> unplugged{false};

HANDLE WINAPI recordCreateFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                               DWORD flags, HANDLE tmpl) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    openedPaths.push_back(path ? path : "(null)");
  }
  return realCreateFile(path, access, share, security, disposition, flags, tmpl);
}

LONG WINAPI recordRegOpenKey(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    ++registryOpenCount;
  }
  return realRegOpenKey(key, subKey, options, access, result);
}

BOOL WINAPI readOrFail(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped) {
  if (unplugged) {
    if (read) *read = 0;
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  return realReadFile(file, buffer, size, read, overlapped);
}

}  // namespace

Tandem2Calls::Tandem2Calls(HMODULE dll) {
  reset();
  realCreateFile = reinterpret_cast<decltype(realCreateFile)>(
      patch_.replace(dll, "CreateFileA", reinterpret_cast<void*>(&recordCreateFile)));
  realRegOpenKey = reinterpret_cast<decltype(realRegOpenKey)>(
      patch_.replace(dll, "RegOpenKeyExA", reinterpret_cast<void*>(&recordRegOpenKey)));
  realReadFile = reinterpret_cast<decltype(realReadFile)>(patch_.replace(dll, "ReadFile", reinterpret_cast<void*>(&readOrFail)));
  if (!realCreateFile || !realRegOpenKey || !realReadFile) std::abort();
}

Tandem2Calls::~Tandem2Calls() { patch_.restore(); }

std::vector<std::string> Tandem2Calls::opened() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return openedPaths;
}

void Tandem2Calls::reset() {
  const std::lock_guard<std::mutex> lock(mutex);
  openedPaths.clear();
  registryOpenCount = 0;
  unplugged = false;
}

void Tandem2Calls::unplug() { unplugged = true; }

int Tandem2Calls::registryOpens() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return registryOpenCount;
}

}  // namespace wine_tests
