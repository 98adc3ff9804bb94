// A stand-in for cardpult.dll: the six members of CCardPult under their decorated names, with the
// capture devices, the selection results and families and the key bytes from the test's script;
// every call is recorded. Programs that run it in processes of their own script it through
//   KAVREL_CARDPULT_DEVICES  "name|selectResult|family;..."  (selectResult and family optional, 0)
//   KAVREL_CARDPULT_KEYS     "key,key,...", a key written as "!result" being a failed GetCode
#include <cstdlib>
#include <cstring>
#include <string>

#include "card_pult_abi.h"
#include "cardpult_control.h"

namespace {

using cardpultstandin::CardPultControl;
constexpr long kNoMoreItems = 259;
constexpr uint8_t kNoKey = 255;

CardPultControl control;
bool environmentRead = false;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string nextField(std::string& text, char separator) {
  const size_t end = text.find(separator);
  std::string field = text.substr(0, end);
  text = end == std::string::npos ? "" : text.substr(end + 1);
  return field;
}

void readEnvironmentScript() {
  environmentRead = true;
  std::string devices = environment("KAVREL_CARDPULT_DEVICES");
  while (!devices.empty() && control.deviceCount < 16) {
    std::string entry = nextField(devices, ';');
    cardpultstandin::Device& d = control.devices[control.deviceCount++];
    std::strncpy(d.name, nextField(entry, '|').c_str(), sizeof d.name - 1);
    // HRESULTs are written as unsigned hexadecimal numbers.
    d.selectResult = static_cast<int32_t>(std::strtoul(nextField(entry, '|').c_str(), nullptr, 0));
    d.family = static_cast<int32_t>(std::strtoul(nextField(entry, '|').c_str(), nullptr, 0));
  }
  std::string keys = environment("KAVREL_CARDPULT_KEYS");
  while (!keys.empty() && control.codeCount < 512) {
    const std::string key = nextField(keys, ',');
    cardpultstandin::CodeRead& c = control.codes[control.codeCount++];
    if (!key.empty() && key[0] == '!')
      c = {std::atoi(key.c_str() + 1), kNoKey};
    else
      c = {0, static_cast<uint8_t>(std::atoi(key.c_str()))};
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) CardPultControl* __cdecl StandinControl() {
  environmentRead = true;  // the test scripts it
  return &control;
}

CardPultObject* CARDPULT_MEMBER cardpult_construct(CardPultObject* self) {
  if (!environmentRead) readEnvironmentScript();
  control.record.add("construct");
  self->thinning = 0;
  self->card_family = 0;
  return self;
}

void CARDPULT_MEMBER cardpult_destruct(CardPultObject*) { control.record.add("destruct"); }

CardPultObject* CARDPULT_MEMBER cardpult_assign(CardPultObject* self, const CardPultObject* other) {
  control.record.add("assign");
  *self = *other;
  return self;
}

long CARDPULT_MEMBER cardpult_get_code(CardPultObject*, unsigned char* key) {
  control.record.add("GetCode");
  if (control.nextCode >= control.codeCount && control.replays > 0) {
    --control.replays;
    control.nextCode = 0;
  }
  if (control.nextCode >= control.codeCount) {
    control.codesUsedUp = true;
    *key = kNoKey;
    return 0;
  }
  const cardpultstandin::CodeRead& read = control.codes[control.nextCode++];
  *key = read.key;
  return read.result;
}

char* CARDPULT_MEMBER cardpult_get_device_name(CardPultObject*, unsigned long index) {
  control.record.add("GetDeviceName", static_cast<int32_t>(index));
  return index < static_cast<unsigned long>(control.deviceCount) ? control.devices[index].name : nullptr;
}

long CARDPULT_MEMBER cardpult_select_device(CardPultObject* self, unsigned long index) {
  control.record.add("SelectDevice", static_cast<int32_t>(index));
  if (index >= static_cast<unsigned long>(control.deviceCount)) return kNoMoreItems;
  const cardpultstandin::Device& device = control.devices[index];
  if (device.family != 0) control.familyNumber = device.family;
  self->card_family = control.familyNumber;
  return device.selectResult;
}

}  // extern "C"
