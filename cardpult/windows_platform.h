// The platform cardpult's logic runs on in the DLL: COM, DirectShow, the registry, driver files
// and kernel32's Sleep, called directly so that a test can replace that import with its clock.
#pragma once

#include "card_platform.h"

namespace cardpult {

// Implements the Platform interface with direct Windows calls and has no data members of its own,
// so all state lives in the handles that callers keep. COM must be initialized on the calling
// thread before objects are created. The usual path opens the video input category, walks its
// monikers, binds one to a filter and queries that filter for a property set; the SAA713x path
// goes from server to device to GPIO. Objects handed out are released by the caller.
class WindowsPlatform final : public Platform {
 public:
  void ComInitialize() override;
  void ComUninitialize() override;
  void Release(Handle object) override;
  HResult QueryInterface(Handle object, Iface iface, Handle* out) override;

  HResult OpenVideoInputCategory(Handle* enumerator) override;
  void ResetEnumerator(Handle enumerator) override;
  HResult NextMoniker(Handle enumerator, Handle* moniker) override;
  // On success name may still be unchanged, if the property held no string.
  HResult ReadFriendlyName(Handle moniker, std::string* name) override;
  HResult BindFilter(Handle moniker, Handle* filter) override;

  HResult QuerySupported(Handle propertySet, PropSet set, uint32_t property, uint32_t* flags) override;
  HResult GetProperty(Handle propertySet, PropSet set, uint32_t property, void* instance, uint32_t instanceSize,
                      void* data, uint32_t dataSize, uint32_t* returned) override;
  HResult SetProperty(Handle propertySet, PropSet set, uint32_t property, void* instance, uint32_t instanceSize,
                      void* data, uint32_t dataSize) override;

  HResult CreateAccessServer(Handle* server) override;
  HResult GetDeviceCount(Handle server, int32_t* count) override;
  HResult GetDevice(Handle server, uint32_t index, Handle* device) override;
  // id is both input and output: it keeps its value if the server writes none.
  HResult GetChipId(Handle device, uint32_t* id) override;
  HResult GetAuxInterface(Handle device, Handle* aux) override;
  HResult GetGpio(Handle device, Handle* gpio) override;
  HResult ReadPin(Handle gpio, uint32_t pin, uint32_t* value) override;
  HResult WritePin(Handle gpio, uint32_t pin, uint32_t value) override;
  HResult SyncPins(Handle gpio) override;

  HResult CreateFilterGraph(Handle* graph) override;
  HResult GetEventHandle(Handle mediaEvent) override;
  HResult AddFilter(Handle filterGraph, Handle filter) override;
  HResult Pause(Handle mediaControl) override;
  HResult GetState(Handle mediaControl, uint32_t timeoutMs) override;
  HResult Run(Handle mediaControl) override;
  HResult Stop(Handle mediaControl) override;
  // True means that the registry key opened, not that either name was found.
  bool ReadConexantNames(std::string* pciName, std::string* usbName) override;

  std::string WindowsDirectory() override;
  bool FileOpens(const std::string& path) override;
  // Any failure, from a missing file to a missing entry, gives an empty string.
  std::string VersionString(const std::string& path, const char* name) override;

  void Wait(uint32_t ms) override;
  void Print(const char* text) override;
};

}  // namespace cardpult
