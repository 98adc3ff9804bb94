// Everything cardpult's logic asks of Windows, COM and DirectShow, as one abstract interface: the
// Windows glue (windows_platform.cpp) implements it with the real calls, the unit tests with a
// scripted fake on a virtual clock. COM objects are opaque handles (an interface pointer in the
// glue); every handle the logic obtains it gives back through Release.
#pragma once

#include <cstdint>
#include <string>

namespace cardpult {

using Handle = void*;
using HResult = int32_t;

constexpr HResult kS_OK = 0;
constexpr HResult kS_FALSE = 1;
constexpr HResult kE_FAIL = int32_t(0x80004005);
constexpr HResult kE_NOTIMPL = int32_t(0x80004001);
constexpr HResult kE_NOINTERFACE = int32_t(0x80004002);
constexpr HResult kSetNotFound = int32_t(0x80070492);
constexpr HResult kElementNotFound = int32_t(0x80070490);
constexpr uint32_t kSupportGet = 1;  // KSPROPERTY_SUPPORT_GET
constexpr uint32_t kSupportSet = 2;  // KSPROPERTY_SUPPORT_SET

// The capture drivers' vendor property sets (their GUIDs are in cardpult_guids.h).
enum class PropSet { CardF1, CardF2, CardF5, CardF6, CardF7, CardF8 };

// Interfaces the logic asks objects for.
enum class Iface { KsPropertySet, Saa713xFilter, MediaEvent, FilterGraph, MediaControl };

class Platform {
 public:
  virtual ~Platform() = default;

  // COM on the calling thread, and the release of any handle.
  virtual void ComInitialize() = 0;
  virtual void ComUninitialize() = 0;
  virtual void Release(Handle object) = 0;
  virtual HResult QueryInterface(Handle object, Iface iface, Handle* out) = 0;

  // The video input category: creates the system device enumerator (its failure is returned),
  // asks it for the category's class enumerator with flags 0 and releases it; returns that result
  // and, for S_OK, the enumerator.
  virtual HResult OpenVideoInputCategory(Handle* enumerator) = 0;
  virtual void ResetEnumerator(Handle enumerator) = 0;
  virtual HResult NextMoniker(Handle enumerator, Handle* moniker) = 0;  // Next with a count of 1
  // Binds the moniker to storage for IPropertyBag and reads "FriendlyName" as VT_BSTR, converted
  // to the system code page whole; returns the bind's failure or the read's result. The bag and
  // the string are freed.
  virtual HResult ReadFriendlyName(Handle moniker, std::string* name) = 0;
  virtual HResult BindFilter(Handle moniker, Handle* filter) = 0;  // IBaseFilter

  // IKsPropertySet.
  virtual HResult QuerySupported(Handle propertySet, PropSet set, uint32_t property, uint32_t* flags) = 0;
  virtual HResult GetProperty(Handle propertySet, PropSet set, uint32_t property, void* instance,
                              uint32_t instanceSize, void* data, uint32_t dataSize, uint32_t* returned) = 0;
  virtual HResult SetProperty(Handle propertySet, PropSet set, uint32_t property, void* instance,
                              uint32_t instanceSize, void* data, uint32_t dataSize) = 0;

  // The SAA713x device-access server.
  virtual HResult CreateAccessServer(Handle* server) = 0;
  virtual HResult GetDeviceCount(Handle server, int32_t* count) = 0;
  virtual HResult GetDevice(Handle server, uint32_t index, Handle* device) = 0;
  virtual HResult GetChipId(Handle device, uint32_t* id) = 0;
  virtual HResult GetAuxInterface(Handle device, Handle* aux) = 0;
  virtual HResult GetGpio(Handle device, Handle* gpio) = 0;
  virtual HResult ReadPin(Handle gpio, uint32_t pin, uint32_t* value) = 0;
  virtual HResult WritePin(Handle gpio, uint32_t pin, uint32_t value) = 0;
  virtual HResult SyncPins(Handle gpio) = 0;

  // The Conexant board's own filter graph.
  virtual HResult CreateFilterGraph(Handle* graph) = 0;  // CLSID_FilterGraph, IGraphBuilder
  virtual HResult GetEventHandle(Handle mediaEvent) = 0;
  virtual HResult AddFilter(Handle filterGraph, Handle filter) = 0;  // no filter name
  virtual HResult Pause(Handle mediaControl) = 0;
  virtual HResult GetState(Handle mediaControl, uint32_t timeoutMs) = 0;
  virtual HResult Run(Handle mediaControl) = 0;
  virtual HResult Stop(Handle mediaControl) = 0;
  // HKLM "SOFTWARE\Conexant\ivac15\1.00.000": false when the key does not open; each name is
  // set only when its value was read.
  virtual bool ReadConexantNames(std::string* pciName, std::string* usbName) = 0;

  // Files: the Windows directory, whether a file opens for reading (it is closed again), and a
  // string of a file's version resource (empty when absent).
  virtual std::string WindowsDirectory() = 0;
  virtual bool FileOpens(const std::string& path) = 0;
  virtual std::string VersionString(const std::string& path, const char* name) = 0;

  // Time and output: every wait, and the diagnostic text on standard output.
  virtual void Wait(uint32_t ms) = 0;
  virtual void Print(const char* text) = 0;
};

}  // namespace cardpult
