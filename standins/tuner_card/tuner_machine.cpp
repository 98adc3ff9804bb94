// The tuner machine's script, clock and register file.
#include "tuner_machine.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>

namespace tunercard {

TunerMachine* activeMachine = nullptr;
void patchDeviceTree(serialline::ImportPatch& patch, HMODULE plugin);
void patchDriver(serialline::ImportPatch& patch, HMODULE plugin);

Device saa7134Card(uint64_t memoryBase, uint32_t interrupt, const char* hardwareId) {
  Device card;
  card.hardwareIds = {hardwareId, "PCI\\VEN_1131&DEV_7134&SUBSYS_01385168", "PCI\\VEN_1131&DEV_7134&CC_048000"};
  card.compatibleIds = {"PCI\\VEN_1131&DEV_7134&REV_01", "PCI\\CC_048000", "PCI\\CC_0480"};
  card.allocated = Resources{{{memoryBase, memoryBase + 0x3FF}}, {interrupt}};
  return card;
}

TunerMachine::TunerMachine(HMODULE plugin) : held_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  if (activeMachine) {
    std::fputs("tuner machine: two at once\n", stderr);
    std::abort();
  }
  activeMachine = this;
  registers_[kRescanRegister] = kRescanOtherBits;
  patchDeviceTree(patch_, plugin);
  patchDriver(patch_, plugin);
}

TunerMachine::~TunerMachine() {
  patch_.restore();
  activeMachine = nullptr;
  CloseHandle(held_);
}

void TunerMachine::remoteAt(uint64_t t, uint32_t value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const uint64_t at = kStart + t;
  remote_.insert(std::upper_bound(remote_.begin(), remote_.end(), at, [](uint64_t v, const Step& s) { return v < s.t; }),
                 Step{at, value});
}

void TunerMachine::at(uint64_t t, std::function<void()> action) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const uint64_t when = kStart + t;
  actions_.insert(
      std::upper_bound(actions_.begin(), actions_.end(), when, [](uint64_t v, const Action& a) { return v < a.t; }),
      Action{when, std::move(action)});
}

bool TunerMachine::waitForHold(DWORD timeoutMs) const { return WaitForSingleObject(held_, timeoutMs) == WAIT_OBJECT_0; }

TunerMachine::Record TunerMachine::record() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return record_;
}

uint8_t TunerMachine::registerByte(uint32_t address) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return registers_[address];
}

uint32_t TunerMachine::remoteInput() const {
  const uint64_t now = now_.load();
  const auto after = std::upper_bound(remote_.begin(), remote_.end(), now, [](uint64_t v, const Step& s) { return v < s.t; });
  return after == remote_.begin() ? 0 : std::prev(after)->value;
}

void TunerMachine::fault(const std::string& what) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  record_.faults.push_back(what);
}

}  // namespace tunercard
