// CConexantBoard: the Conexant capture device in a graph of its own.
#include "conexant_board.h"

#include "request_buffers.h"
#include "video_inputs.h"

namespace cardpult {

// Finds the PCI or USB capture device whose friendly name matches one from the registry, puts its
// filter into a private filter graph and reads chip registers through the filter's property set.
// Init loads the names, probes for both devices and records the outcome in searchResult; usbMode
// then decides which name BuildGraph looks for and which chip address ReadRegister uses. The
// handles are shared members: BuildGraph drops the old ones before it fills them, and ReleaseGraph
// clears them.
void ConexantBoard::LoadFriendlyNames() {
  if (!pciName.empty() || !usbName.empty()) return;
  platform_.ReadConexantNames(&pciName, &usbName);
}

bool ConexantBoard::FindFilterByName(const std::string& name, int32_t index, Handle* filter) {
  *filter = nullptr;
  int32_t equalNames = 0;
  ForEachVideoInput(platform_, [&](uint32_t, Handle moniker) {
    std::string friendly;
    // A device whose name is not read never matches (no name is carried over from another one).
    const bool read = platform_.ReadFriendlyName(moniker, &friendly) >= 0;
    if (!read || friendly.size() >= kConexantNameBuffer || friendly != name) return false;
    // Only devices with an equal name are counted, so index picks among identical ones: with index
    // 1 the first match compares 0 with 1 and is passed over, the second compares 1 with 1 and is
    // bound.
    if (equalNames++ != index) return false;
    Handle bound = nullptr;
    if (platform_.BindFilter(moniker, &bound) >= 0 && bound) *filter = bound;
    else if (bound) platform_.Release(bound);
    // The walk ends at the chosen device even if binding failed; *filter is then still null and
    // the result is false.
    return true;
  });
  return *filter != nullptr;
}

void ConexantBoard::Init() {
  deviceIndex = 0;
  platform_.ComInitialize();
  LoadFriendlyNames();
  searchResult = kConexantNoneFound;
  Handle found = nullptr;
  if (!pciName.empty() && FindFilterByName(pciName, 0, &found)) {
    searchResult = kConexantPciFound;
    platform_.Release(found);
  }
  if (!usbName.empty() && FindFilterByName(usbName, 0, &found)) {
    searchResult = searchResult == kConexantPciFound ? kConexantBothFound : kConexantUsbFound;
    platform_.Release(found);
  }
  if (searchResult == kConexantNoneFound) return;
  // With both devices present usbMode keeps its value, 0 by default, and BuildGraph then takes the
  // PCI name.
  if (searchResult == kConexantUsbFound) usbMode = 1;
  BuildGraph();
  if (usbMode) {
    // Wake the USB device by running the graph for five seconds.
    if (!graph && (platform_.CreateFilterGraph(&graph) < 0 || !graph)) {
      graph = nullptr;
      return;
    }
    Handle control = nullptr;
    const bool haveControl = platform_.QueryInterface(graph, Iface::MediaControl, &control) >= 0 && control;
    if (haveControl) {
      platform_.Pause(control);
      platform_.GetState(control, kConexantWakeMs);
      platform_.Run(control);
    }
    platform_.Wait(kConexantWakeMs);
    if (haveControl) {
      platform_.Stop(control);
      platform_.Release(control);
    }
  }
  platform_.ComUninitialize();
  ReleaseGraph();
}

void ConexantBoard::BuildGraph() {
  platform_.ComInitialize();
  ReleaseGraph();
  if (platform_.CreateFilterGraph(&graph) < 0 || !graph) {
    graph = nullptr;
    return;
  }
  Handle events = nullptr;
  bool ok = platform_.QueryInterface(graph, Iface::MediaEvent, &events) >= 0 && events;
  if (ok) {
    ok = platform_.GetEventHandle(events) >= 0;
    platform_.Release(events);
  }
  if (!ok) {
    ReleaseGraph();
    return;
  }
  eventHandle = true;
  if (!FindFilterByName(usbMode ? usbName : pciName, deviceIndex, &captureFilter)) {
    ReleaseGraph();
    return;
  }
  ok = platform_.QueryInterface(graph, Iface::FilterGraph, &filterGraph) >= 0 && filterGraph;
  if (ok) ok = platform_.AddFilter(filterGraph, captureFilter) >= 0;
  if (!ok) {
    ReleaseGraph();
    return;
  }
  // A filter without this interface stays in the graph, but propertySet is null, so the next
  // ReadRegister builds everything again.
  if (platform_.QueryInterface(captureFilter, Iface::KsPropertySet, &propertySet) < 0) propertySet = nullptr;
}

void ConexantBoard::ReleaseGraph() {
  // Nulling each handle after its release lets BuildGraph, Init and the destructor all call this
  // without releasing anything twice.
  for (Handle* held : {&captureFilter, &propertySet, &graph, &filterGraph}) {
    if (*held) platform_.Release(*held);
    *held = nullptr;
  }
  eventHandle = false;
}

bool ConexantBoard::ReadRegister(uint32_t reg, uint32_t* value, uint32_t access) {
  ConexantRegisterInstance instance = usbMode
      ? MakeConexantRegisterInstance(kConexantUsbChipAddress, kConexantUsbAccess, reg)
      : MakeConexantRegisterInstance(chipAddress, uint8_t(access), reg);
  uint8_t data[4];
  // This preset is what the caller gets in *value when the driver is not reached.
  WriteU32(data, access);
  bool ok = false;
  // Init ends by releasing the graph, so the first read after it builds a new one here; later
  // reads reuse propertySet.
  if (!propertySet) BuildGraph();
  if (propertySet) {
    uint32_t flags = 0;
    if (platform_.QuerySupported(propertySet, PropSet::CardF5, kConexantRegisterProperty, &flags) != kS_OK) {
      platform_.Print("unsuppotred\n");
    } else if (flags & kSupportGet) {
      uint32_t returned = 0;
      ok = platform_.GetProperty(propertySet, PropSet::CardF5, kConexantRegisterProperty, instance.data(),
                                 uint32_t(instance.size()), data, sizeof data, &returned) == kS_OK;
    }
  }
  *value = ReadU32(data);
  return ok;
}

}  // namespace cardpult
