// Binding cardpult.dll by name.
#include "runtime_card_pult.h"

namespace monitor {
namespace {

template <typename Function>
bool bind(HMODULE library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  if (function == nullptr) error = "cardpult.dll does not export " + std::string(name) + ": not the right library";
  return function != nullptr;
}

}  // namespace

bool RuntimeCardPult::open(std::string& error) {
  const HMODULE library = LoadLibraryA("cardpult.dll");
  if (library == nullptr) {
    error = "cannot load cardpult.dll (error " + std::to_string(GetLastError()) +
            "): put it beside kavrel-monitor.exe or in a folder on PATH";
    return false;
  }
  Construct construct = nullptr;
  if (!bind(library, "??0CCardPult@@QAE@XZ", construct, error) ||
      !bind(library, "?GetDeviceName@CCardPult@@QAEPADK@Z", getDeviceName_, error) ||
      !bind(library, "?SelectDevice@CCardPult@@QAEJK@Z", selectDevice_, error) ||
      !bind(library, "?GetCode@CCardPult@@QAEJPAE@Z", getCode_, error))
    return false;
  construct(&object_);
  return true;
}

}  // namespace monitor
