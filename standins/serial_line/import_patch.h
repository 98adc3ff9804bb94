// Replaces entries of a loaded module's import table, so a test can stand in for the Windows
// calls a shipped DLL makes without any hook in the DLL itself.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace serialline {

class ImportPatch {
 public:
  ImportPatch() = default;
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;
  ~ImportPatch() { restore(); }

  // Points module's import of function (from any DLL) at replacement; returns the function it
  // imported before, or null when the module does not import it.
  void* replace(HMODULE module, const char* function, void* replacement);
  void restore();

 private:
  struct Slot {
    void** address;
    void* original;
  };
  std::vector<Slot> slots_;
};

// The functions module imports by name, from every DLL, in table order.
std::vector<std::string> importedFunctions(HMODULE module);

}  // namespace serialline
