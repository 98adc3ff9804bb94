// A scripted stand-in for everything cardpult asks of Windows: capture devices with names and
// filters, the filter's property sets, the SAA713x server, the Conexant graph and registry, driver
// files, and a virtual clock. Every call is logged in order; every handle it hands out is tracked
// until it is released.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "card_platform.h"

namespace cardpult_test {

using namespace cardpult;

// These short names are part of the log format: QuerySupported, GetProperty and SetProperty build
// entries such as "QS F5 20 on ks(filter1)" from them, and the tests compare those entries as
// whole strings.
inline const char* SetName(PropSet set) {
  switch (set) {
    case PropSet::CardF1: return "F1";
    case PropSet::CardF2: return "F2";
    case PropSet::CardF5: return "F5";
    case PropSet::CardF6: return "F6";
    case PropSet::CardF7: return "F7";
    case PropSet::CardF8: return "F8";
  }
  return "?";
}

// A device is known by its position in FakePlatform::devices. That position becomes the number in
// its handle names, so devices[1] yields "moniker1" and "filter1". FakeDevice{"A"} leaves
// bindResult at S_OK.
struct FakeDevice {
  std::optional<std::string> name;  // nullopt: the name cannot be read
  HResult bindResult = kS_OK;
};

// Each call reads the script fields at that moment, so a test can change them between two library
// calls. Methods that hand out an object go through Make, which enters the handle in live under a
// readable name; Release moves that name to released. Derived names carry their origin, as in
// "ks(filter0)", so an order of releases can be checked by name alone.
class FakePlatform : public Platform {
 public:
  // ---- script ----
  HResult categoryResult = kS_OK;  // OpenVideoInputCategory's result
  // Shrinking this between two enumerations plays a device that was unplugged. A moniker stores
  // only a position, and ReadFriendlyName and BindFilter index with it directly, so a moniker must
  // not be used once its position is gone.
  std::vector<FakeDevice> devices;
  // Applies to handles whose name begins with "filter". When false, QueryInterface returns
  // propertySetQueryFailure unchanged, which lets a test see whether the library passes that code
  // on.
  bool filterHasPropertySet = true;
  HResult propertySetQueryFailure = kE_NOINTERFACE;
  bool filterHasSaa713x = false;
  // QuerySupported(set, property) -> result and flags; default: not supported (E_FAIL... actually
  // 0x80070492, set not found).
  std::function<HResult(PropSet, uint32_t, uint32_t*)> supported = [](PropSet, uint32_t, uint32_t* flags) {
    *flags = 0;
    return kSetNotFound;
  };
  // Get and Set on the selected filter's (or the Conexant capture filter's) property set.
  std::function<HResult(PropSet, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t)> get =
      [](PropSet, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t) { return kE_FAIL; };
  // The instance and data pointers arrive here as the library passed them, so a test can check
  // whether both are one buffer. The result goes back unchanged, success codes such as S_FALSE
  // included.
  std::function<HResult(PropSet, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t)> set =
      [](PropSet, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t) { return kE_FAIL; };

  // Failing by default keeps the SAA713x server out of tests that do not ask for it.
  // CreateAccessServer hands out a handle for S_OK alone, so S_FALSE gives none.
  HResult serverCreate = kE_FAIL;
  HResult deviceCountResult = kS_OK;
  int32_t deviceCount = 1;
  // For this and the GPIO and aux results below, only a negative value withholds the object. A
  // positive success code is returned together with a handle.
  HResult getDeviceResult = kS_OK;
  HResult gpioResult = kS_OK;
  HResult auxResult = kS_OK;
  HResult chipIdResult = kS_OK;
  uint32_t chipId = 0x7134;
  std::map<uint32_t, uint32_t> pins;  // pin -> value read

  // An unset name leaves the caller's string untouched while ReadConexantNames still returns true.
  // That differs from registryOpens = false, where the whole read fails.
  std::optional<std::string> registryPci, registryUsb;
  bool registryOpens = true;
  HResult graphCreate = kS_OK;
  bool graphHasMediaControl = true;

  std::string windowsDirectory = "C:\\windows";
  // Looked up by the exact path string, so case and backslashes must match what the library builds
  // from windowsDirectory.
  std::map<std::string, std::string> files;  // path -> ProductName

  // ---- observations ----
  std::vector<std::string> log;
  std::string output;
  // Only Wait moves this clock and nothing really sleeps, so the difference between two readings
  // is exactly the sum of the waits requested between them.
  uint64_t now = 0;
  std::map<Handle, std::string> live;  // handles handed out and not yet released
  std::vector<std::string> released;
  // COM initialisation is counted but not logged, so an empty log says nothing about it.
  int comInits = 0, comUninits = 0;
  std::vector<std::vector<uint8_t>> conexantInstances;

  bool Logged(const std::string& entry) const {
    for (const auto& e : log)
      if (e == entry) return true;
    return false;
  }
  size_t Count(const std::string& entry) const {
    size_t n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }
  // The log from the first entry that starts with prefix on.
  std::vector<std::string> LogOf(const std::string& prefix) const {
    // Collects the matching entries from the whole log in their order and drops the others, so the
    // result can be compared with a full expected list for one kind of call.
    std::vector<std::string> out;
    for (const auto& e : log)
      if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    return out;
  }
  // A handle that is not live gives "?". Tests that plant made-up handles in the library state
  // therefore log entries like "QS F6 1 on ?".
  std::string NameOf(Handle h) const {
    auto it = live.find(h);
    return it == live.end() ? "?" : it->second;
  }

  // ---- Platform ----
  void ComInitialize() override { ++comInits; }
  void ComUninitialize() override { ++comUninits; }
  // There are no reference counts: each handle stands for one reference, and QueryInterface makes
  // a new one. A second release of the same handle finds nothing in live, logs the unknown-handle
  // entry and leaves released alone.
  void Release(Handle object) override {
    auto it = live.find(object);
    if (it == live.end()) {
      log.push_back("Release of an unknown handle");
      return;
    }
    released.push_back(it->second);
    log.push_back("Release " + it->second);
    live.erase(it);
  }
  HResult QueryInterface(Handle object, Iface iface, Handle* out) override {
    *out = nullptr;
    const std::string of = NameOf(object);
    switch (iface) {
      case Iface::KsPropertySet:
        log.push_back("QI " + of + " KsPropertySet");
        if (of.compare(0, 6, "filter") == 0 && !filterHasPropertySet) return propertySetQueryFailure;
        *out = Make("ks(" + of + ")");
        return kS_OK;
      case Iface::Saa713xFilter:
        log.push_back("QI " + of + " SAA713X_FILTER");
        if (!filterHasSaa713x) return kE_NOINTERFACE;
        *out = Make("saafilter");
        return kS_OK;
      case Iface::MediaEvent:
        *out = Make("mediaevent");
        return kS_OK;
      case Iface::FilterGraph:
        *out = Make("filtergraph");
        return kS_OK;
      case Iface::MediaControl:
        if (!graphHasMediaControl) return kE_NOINTERFACE;
        *out = Make("mediacontrol");
        return kS_OK;
    }
    return kE_NOINTERFACE;
  }

  HResult OpenVideoInputCategory(Handle* enumerator) override {
    log.push_back("OpenCategory");
    *enumerator = nullptr;
    if (categoryResult != kS_OK) return categoryResult;
    *enumerator = Make("enum");
    position_[*enumerator] = 0;
    return kS_OK;
  }
  void ResetEnumerator(Handle enumerator) override { position_[enumerator] = 0; }
  HResult NextMoniker(Handle enumerator, Handle* moniker) override {
    // The reference stays valid through Make and the insertion below, because neither touches
    // position_. The position is used before it is advanced, so the first moniker is number 0.
    size_t& p = position_[enumerator];
    if (p >= devices.size()) return kS_FALSE;
    *moniker = Make("moniker" + std::to_string(p));
    monikerDevice_[*moniker] = p;
    ++p;
    return kS_OK;
  }
  HResult ReadFriendlyName(Handle moniker, std::string* name) override {
    const FakeDevice& d = devices[monikerDevice_[moniker]];
    if (!d.name) return kE_FAIL;
    *name = *d.name;
    return kS_OK;
  }
  HResult BindFilter(Handle moniker, Handle* filter) override {
    const size_t p = monikerDevice_[moniker];
    // Logged before the result is decided, so a failed bind can still be checked with Logged("Bind
    // 1").
    log.push_back("Bind " + std::to_string(p));
    *filter = nullptr;
    if (devices[p].bindResult < 0) return devices[p].bindResult;
    *filter = Make("filter" + std::to_string(p));
    return kS_OK;
  }

  HResult QuerySupported(Handle ps, PropSet s, uint32_t property, uint32_t* flags) override {
    log.push_back(std::string("QS ") + SetName(s) + " " + std::to_string(property) + " on " + NameOf(ps));
    return supported(s, property, flags);
  }
  HResult GetProperty(Handle, PropSet s, uint32_t property, void* instance, uint32_t instanceSize, void* data,
                      uint32_t dataSize, uint32_t* returned) override {
    log.push_back(std::string("Get ") + SetName(s) + " " + std::to_string(property) + " " +
                  std::to_string(instanceSize) + "/" + std::to_string(dataSize));
    // The bytes are copied before the get callback runs, so a callback that writes into a buffer
    // shared by instance and data cannot change what is recorded.
    if (s == PropSet::CardF5) {
      const uint8_t* i = static_cast<uint8_t*>(instance);
      conexantInstances.emplace_back(i, i + instanceSize);
    }
    *returned = 0;
    return get(s, property, static_cast<uint8_t*>(instance), instanceSize, static_cast<uint8_t*>(data), dataSize);
  }
  HResult SetProperty(Handle, PropSet s, uint32_t property, void* instance, uint32_t instanceSize, void* data,
                      uint32_t dataSize) override {
    std::string entry = std::string("Set ") + SetName(s) + " " + std::to_string(property);
    // Only four-byte data is shown as a number. The 328-byte request of family 1 is therefore
    // logged as plain "Set F1 2", while a flag write reads "Set F7 8 =1".
    if (dataSize == 4) {
      uint32_t v;
      std::memcpy(&v, data, 4);
      entry += " =" + std::to_string(v);
    }
    log.push_back(entry);
    return set(s, property, static_cast<uint8_t*>(instance), instanceSize, static_cast<uint8_t*>(data), dataSize);
  }

  HResult CreateAccessServer(Handle* server) override {
    log.push_back("CreateServer");
    *server = nullptr;
    if (serverCreate != kS_OK) return serverCreate;
    *server = Make("server");
    return kS_OK;
  }
  HResult GetDeviceCount(Handle, int32_t* count) override {
    log.push_back("GetDeviceCount");
    *count = deviceCount;
    return deviceCountResult;
  }
  HResult GetDevice(Handle, uint32_t index, Handle* device) override {
    log.push_back("GetDevice " + std::to_string(index));
    *device = nullptr;
    if (getDeviceResult < 0) return getDeviceResult;
    *device = Make("device");
    return getDeviceResult;
  }
  HResult GetChipId(Handle, uint32_t* id) override {
    log.push_back("GetChipId");
    if (chipIdResult < 0) return chipIdResult;
    *id = chipId;
    return chipIdResult;
  }
  HResult GetAuxInterface(Handle, Handle* aux) override {
    log.push_back("GetAux");
    *aux = nullptr;
    if (auxResult < 0) return auxResult;
    *aux = Make("aux");
    return auxResult;
  }
  HResult GetGpio(Handle, Handle* gpio) override {
    log.push_back("GetGpio");
    *gpio = nullptr;
    if (gpioResult < 0) return gpioResult;
    *gpio = Make("gpio");
    return gpioResult;
  }
  HResult ReadPin(Handle, uint32_t pin, uint32_t* value) override {
    log.push_back("ReadPin " + std::to_string(pin));
    *value = pins.count(pin) ? pins[pin] : 0;
    return kS_OK;
  }
  HResult WritePin(Handle, uint32_t pin, uint32_t value) override {
    // A write is only logged and does not change pins, so ReadPin keeps returning what the test
    // scripted.
    log.push_back("WritePin " + std::to_string(pin) + " " + std::to_string(value));
    return kS_OK;
  }
  HResult SyncPins(Handle) override {
    log.push_back("SyncPins");
    return kS_OK;
  }

  HResult CreateFilterGraph(Handle* graph) override {
    log.push_back("CreateGraph");
    *graph = nullptr;
    if (graphCreate < 0) return graphCreate;
    *graph = Make("graph");
    return kS_OK;
  }
  // Leaves no log entry, so this call does not show up in expected sequences.
  HResult GetEventHandle(Handle) override { return kS_OK; }
  HResult AddFilter(Handle, Handle filter) override {
    log.push_back("AddFilter " + NameOf(filter));
    return kS_OK;
  }
  HResult Pause(Handle) override {
    log.push_back("Pause");
    return kS_OK;
  }
  HResult GetState(Handle, uint32_t timeout) override {
    log.push_back("GetState " + std::to_string(timeout));
    return kS_OK;
  }
  HResult Run(Handle) override {
    log.push_back("Run");
    return kS_OK;
  }
  HResult Stop(Handle) override {
    log.push_back("Stop");
    return kS_OK;
  }
  bool ReadConexantNames(std::string* pci, std::string* usb) override {
    log.push_back("Registry");
    if (!registryOpens) return false;
    if (registryPci) *pci = *registryPci;
    if (registryUsb) *usb = *registryUsb;
    return true;
  }

  std::string WindowsDirectory() override { return windowsDirectory; }
  bool FileOpens(const std::string& path) override {
    log.push_back("Open " + path);
    return files.count(path) != 0;
  }
  std::string VersionString(const std::string& path, const char* name) override {
    log.push_back(std::string("Version ") + name);
    auto it = files.find(path);
    return it == files.end() ? std::string() : it->second;
  }

  void Wait(uint32_t ms) override {
    log.push_back("Wait " + std::to_string(ms));
    now += ms;
  }
  void Print(const char* text) override { output += text; }

 private:
  // Handles count up from 0x1000 and are not reused. They are never null, and they stay clear of
  // the small values 1 and 2 that tests invent. Two objects may share a name, since live is keyed
  // by handle.
  Handle Make(const std::string& name) {
    Handle h = reinterpret_cast<Handle>(next_++);
    live[h] = name;
    return h;
  }
  uintptr_t next_ = 0x1000;
  std::map<Handle, size_t> position_;
  std::map<Handle, size_t> monikerDevice_;
};

}  // namespace cardpult_test
