// Import-table patching of a loaded module.
#include "import_patch.h"

#include <cstring>

namespace serialline {
namespace {

// Calls visit(name, slot) for each import by name until it returns true.
template <typename Visit>
void forEachImport(HMODULE module, Visit visit) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    if (d->OriginalFirstThunk == 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++addresses) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (visit(reinterpret_cast<const char*>(byName->Name), reinterpret_cast<void**>(&addresses->u1.Function))) return;
    }
  }
}

void write(void** slot, void* value) {
  DWORD old = 0;
  VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old);
  *slot = value;
  VirtualProtect(slot, sizeof(void*), old, &old);
}

}  // namespace

void* ImportPatch::replace(HMODULE module, const char* function, void* replacement) {
  void* original = nullptr;
  forEachImport(module, [&](const char* name, void** slot) {
    if (std::strcmp(name, function) != 0) return false;
    original = *slot;
    slots_.push_back({slot, original});
    write(slot, replacement);
    return true;
  });
  return original;
}

void ImportPatch::restore() {
  for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) write(it->address, it->original);
  slots_.clear();
}

std::vector<std::string> importedFunctions(HMODULE module) {
  std::vector<std::string> names;
  forEachImport(module, [&](const char* name, void**) {
    names.push_back(name);
    return false;
  });
  return names;
}

}  // namespace serialline
