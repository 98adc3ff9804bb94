// Binding cardpult.dll by name.
#include "runtime_card_pult.h"

#include "card_pult_names.h"
#include "catalogue.h"
#include "library_file.h"
#include "machine_mismatch.h"

namespace monitor {
namespace {

template <typename Function>
bool bind(HMODULE library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  if (function == nullptr) error = say(Msg::CardPultLacksExport, {name});
  return function != nullptr;
}

}  // namespace

bool RuntimeCardPult::open(std::string& error) {
  const HMODULE library = LoadLibraryA("cardpult.dll");
  if (library == nullptr) {
    const DWORD loadError = GetLastError();
    // The loader fails on a cardpult.dll of the other width (error 193) or passes over it and finds
    // none (126): either way, the first one in its search order is the one to name.
    const auto file = findLibraryFile("cardpult.dll");
    const auto mismatch = file ? cardPultOfOtherMachine(file->path, file->kind, kMonitorMachine) : std::nullopt;
    error = mismatch ? *mismatch
                     : say(Msg::CannotLoadCardPult, {std::to_string(loadError)});
    return false;
  }
  Construct construct = nullptr;
  if (!bind(library, cardpult_names::kThisBuild.constructor, construct, error) ||
      !bind(library, cardpult_names::kThisBuild.getDeviceName, getDeviceName_, error) ||
      !bind(library, cardpult_names::kThisBuild.selectDevice, selectDevice_, error) ||
      !bind(library, cardpult_names::kThisBuild.getCode, getCode_, error))
    return false;
  construct(&object_);
  return true;
}

}  // namespace monitor
