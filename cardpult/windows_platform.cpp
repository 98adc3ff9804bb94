// cardpult's platform on Windows: each method is one or two calls of COM, DirectShow, the
// registry or the file and version APIs.
#include "windows_platform.h"

#include <windows.h>
#include <dshow.h>

#include <cstring>
#include <vector>

#include "cardpult_guids.h"
#include "diagnostics.h"
#include "saa713x_access.h"
#include "version_strings.h"

namespace cardpult {

namespace {

// Carries out the platform calls of cardpult's logic on real COM objects, the registry, files and
// version resources. Handles are untyped interface pointers: a method that obtains one hands it
// out as a Handle, later methods cast it back with As, and the caller ends its use with Release.
// The small helpers up here map cardpult's enums to GUIDs and convert strings. Results of COM
// calls are mostly passed on unchanged, so callers must tell S_OK from other success codes
// themselves.
const GUID& PropSetGuid(PropSet set) {
  switch (set) {
    case PropSet::CardF1: return kPropsetCardF1;
    case PropSet::CardF2: return kPropsetCardF2;
    case PropSet::CardF5: return kPropsetCardF5;
    case PropSet::CardF6: return kPropsetCardF6;
    case PropSet::CardF7: return kPropsetCardF7;
    case PropSet::CardF8: return kPropsetCardF8;
  }
  return kPropsetCardF1;
}

const IID& InterfaceId(Iface iface) {
  switch (iface) {
    case Iface::KsPropertySet: return IID_IKsPropertySet;
    case Iface::Saa713xFilter: return kIidSaa713xFilter;
    case Iface::MediaEvent: return IID_IMediaEvent;
    case Iface::FilterGraph: return IID_IFilterGraph;
    case Iface::MediaControl: return IID_IMediaControl;
  }
  // A value outside the enum asks for IUnknown, which every COM object supports.
  return IID_IUnknown;
}

template <typename T>
T* As(Handle h) {
  // The cast checks nothing, so T must be the interface the handle was obtained as, or one whose
  // table it begins with, as IUnknown is for all of them.
  return static_cast<T*>(h);
}

// UTF-16 to the system code page, whole.
std::string ToAnsi(const wchar_t* text) {
  // With length -1 the size includes the terminator: "TV" gives 3, an empty text gives 1 and a
  // failure gives 0.
  const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string out(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], size, nullptr, nullptr);
  // Drops the terminator that the conversion wrote, so size() counts only the text.
  out.resize(size - 1);
  return out;
}

const char kConexantKey[] = "SOFTWARE\\Conexant\\ivac15\\1.00.000";

// Writes *out only on success, so a missing value leaves the caller's string as it was. A value
// larger than 256 bytes makes the query fail and counts as missing.
bool ReadRegistryString(HKEY key, const char* value, std::string* out) {
  char buffer[256] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return false;
  *out = std::string(buffer, strnlen(buffer, sizeof buffer));
  return true;
}

}  // namespace

void WindowsPlatform::ComInitialize() { CoInitialize(nullptr); }
void WindowsPlatform::ComUninitialize() { CoUninitialize(); }
// Every COM interface begins with IUnknown's three slots, so one cast serves all handles, the
// SAA713x ones included.
void WindowsPlatform::Release(Handle object) { As<IUnknown>(object)->Release(); }

HResult WindowsPlatform::QueryInterface(Handle object, Iface iface, Handle* out) {
  *out = nullptr;
  return As<IUnknown>(object)->QueryInterface(InterfaceId(iface), out);
}

HResult WindowsPlatform::OpenVideoInputCategory(Handle* enumerator) {
  *enumerator = nullptr;
  ICreateDevEnum* devices = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                reinterpret_cast<void**>(&devices));
  if (hr != S_OK) {
    if (devices) devices->Release();
    return hr;
  }
  IEnumMoniker* monikers = nullptr;
  hr = devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0);
  // The moniker enumerator holds its own references, so the device enumerator can go at once on
  // both paths.
  devices->Release();
  // An empty category gives S_FALSE and no enumerator. That is a success code, so the test is
  // against S_OK, and the caller sees S_FALSE as a category that did not open.
  if (hr != S_OK) {
    if (monikers) monikers->Release();
    return hr;
  }
  *enumerator = monikers;
  return S_OK;
}

void WindowsPlatform::ResetEnumerator(Handle enumerator) { As<IEnumMoniker>(enumerator)->Reset(); }

HResult WindowsPlatform::NextMoniker(Handle enumerator, Handle* moniker) {
  IMoniker* next = nullptr;
  ULONG fetched = 0;
  const HRESULT hr = As<IEnumMoniker>(enumerator)->Next(1, &next, &fetched);
  // At the end of the list Next returns S_FALSE. Any pointer that comes with a result other than
  // S_OK is released here, so the caller owns a moniker only on S_OK.
  if (hr != S_OK && next) {
    next->Release();
    next = nullptr;
  }
  *moniker = next;
  return hr;
}

HResult WindowsPlatform::ReadFriendlyName(Handle moniker, std::string* name) {
  IPropertyBag* bag = nullptr;
  HRESULT hr = As<IMoniker>(moniker)->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag));
  // A success without a bag becomes E_FAIL, so the caller never takes it for a name that was read.
  if (FAILED(hr) || !bag) return FAILED(hr) ? hr : E_FAIL;
  VARIANT value;
  VariantInit(&value);
  // The type set before Read tells the property bag that a string is wanted.
  V_VT(&value) = VT_BSTR;
  V_BSTR(&value) = nullptr;
  hr = bag->Read(L"FriendlyName", &value, nullptr);
  if (SUCCEEDED(hr) && V_VT(&value) == VT_BSTR && V_BSTR(&value)) *name = ToAnsi(V_BSTR(&value));
  // Frees the BSTR that Read allocated; ToAnsi has already copied its text.
  VariantClear(&value);
  bag->Release();
  return hr;
}

HResult WindowsPlatform::BindFilter(Handle moniker, Handle* filter) {
  *filter = nullptr;
  // The handle is an IBaseFilter pointer, which is the type AddFilter later casts it back to.
  return As<IMoniker>(moniker)->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter);
}

HResult WindowsPlatform::QuerySupported(Handle propertySet, PropSet set, uint32_t property, uint32_t* flags) {
  // DWORD and uint32_t are different types in C++, so the flags pass through a local; it starts at
  // 0, and a failed call that leaves it alone reports no support.
  DWORD support = 0;
  const HRESULT hr = As<IKsPropertySet>(propertySet)->QuerySupported(PropSetGuid(set), property, &support);
  *flags = support;
  return hr;
}

HResult WindowsPlatform::GetProperty(Handle propertySet, PropSet set, uint32_t property, void* instance,
                                     uint32_t instanceSize, void* data, uint32_t dataSize, uint32_t* returned) {
  DWORD size = 0;
  const HRESULT hr =
      As<IKsPropertySet>(propertySet)->Get(PropSetGuid(set), property, instance, instanceSize, data, dataSize, &size);
  *returned = size;
  return hr;
}

HResult WindowsPlatform::SetProperty(Handle propertySet, PropSet set, uint32_t property, void* instance,
                                     uint32_t instanceSize, void* data, uint32_t dataSize) {
  return As<IKsPropertySet>(propertySet)->Set(PropSetGuid(set), property, instance, instanceSize, data, dataSize);
}

HResult WindowsPlatform::CreateAccessServer(Handle* server) {
  *server = nullptr;
  return CoCreateInstance(kClsidSaa713xAccess, nullptr, CLSCTX_INPROC_SERVER, kIidSaa713xAccess, server);
}

HResult WindowsPlatform::GetDeviceCount(Handle server, int32_t* count) {
  LONG devices = 0;
  Saa713xAccess* access = As<Saa713xAccess>(server);
  const HRESULT hr = access->lpVtbl->GetDeviceCount(access, &devices);
  *count = devices;
  return hr;
}

HResult WindowsPlatform::GetDevice(Handle server, uint32_t index, Handle* device) {
  *device = nullptr;
  Saa713xAccess* access = As<Saa713xAccess>(server);
  return access->lpVtbl->GetDevice(access, index, device);
}

HResult WindowsPlatform::GetChipId(Handle device, uint32_t* id) {
  // The caller's value goes in first and comes back if the server writes nothing, so *id must be
  // initialized before the call.
  ULONG chip = *id;
  Saa713xDevice* d = As<Saa713xDevice>(device);
  const HRESULT hr = d->lpVtbl->GetChipId(d, &chip);
  *id = chip;
  return hr;
}

HResult WindowsPlatform::GetAuxInterface(Handle device, Handle* aux) {
  IUnknown* unknown = nullptr;
  Saa713xDevice* d = As<Saa713xDevice>(device);
  const HRESULT hr = d->lpVtbl->GetAuxInterface(d, &unknown);
  *aux = unknown;
  return hr;
}

HResult WindowsPlatform::GetGpio(Handle device, Handle* gpio) {
  *gpio = nullptr;
  Saa713xDevice* d = As<Saa713xDevice>(device);
  return d->lpVtbl->GetGpio(d, gpio);
}

HResult WindowsPlatform::ReadPin(Handle gpio, uint32_t pin, uint32_t* value) {
  // As with the chip id, *value is read before the call and must hold something defined.
  ULONG v = *value;
  Saa713xGpio* g = As<Saa713xGpio>(gpio);
  const HRESULT hr = g->lpVtbl->ReadPin(g, pin, &v);
  *value = v;
  return hr;
}

HResult WindowsPlatform::WritePin(Handle gpio, uint32_t pin, uint32_t value) {
  Saa713xGpio* g = As<Saa713xGpio>(gpio);
  return g->lpVtbl->WritePin(g, pin, value);
}

HResult WindowsPlatform::SyncPins(Handle gpio) {
  Saa713xGpio* g = As<Saa713xGpio>(gpio);
  return g->lpVtbl->SyncPins(g);
}

HResult WindowsPlatform::CreateFilterGraph(Handle* graph) {
  *graph = nullptr;
  return CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph);
}

HResult WindowsPlatform::GetEventHandle(Handle mediaEvent) {
  OAEVENT event = 0;
  // Only the result is of use to the caller. The event handle belongs to the graph, so it is
  // dropped here and not closed.
  return As<IMediaEvent>(mediaEvent)->GetEventHandle(&event);
}

HResult WindowsPlatform::AddFilter(Handle filterGraph, Handle filter) {
  // The null name lets the graph choose one for the filter.
  return As<IFilterGraph>(filterGraph)->AddFilter(As<IBaseFilter>(filter), nullptr);
}

HResult WindowsPlatform::Pause(Handle mediaControl) { return As<IMediaControl>(mediaControl)->Pause(); }

HResult WindowsPlatform::GetState(Handle mediaControl, uint32_t timeoutMs) {
  OAFilterState state = State_Stopped;
  // The state itself is discarded; the call serves to wait until a pending transition such as
  // Pause completes or the timeout passes.
  return As<IMediaControl>(mediaControl)->GetState(timeoutMs, &state);
}

HResult WindowsPlatform::Run(Handle mediaControl) { return As<IMediaControl>(mediaControl)->Run(); }
HResult WindowsPlatform::Stop(Handle mediaControl) { return As<IMediaControl>(mediaControl)->Stop(); }

bool WindowsPlatform::ReadConexantNames(std::string* pciName, std::string* usbName) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kConexantKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // The two values are independent: if one is missing its string stays unchanged, and the method
  // still returns true because the key opened.
  ReadRegistryString(key, "PCIFriendlyName", pciName);
  ReadRegistryString(key, "USBFriendlyName", usbName);
  RegCloseKey(key);
  return true;
}

std::string WindowsPlatform::WindowsDirectory() {
  char directory[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryA(directory, sizeof directory);
  // The API returns 0 on failure and the needed size when the buffer is too small, so both cases
  // give an empty string.
  if (length == 0 || length >= sizeof directory) return std::string();
  return directory;
}

bool WindowsPlatform::FileOpens(const std::string& path) {
  // OPEN_EXISTING never creates the file, and sharing read and write lets it open while another
  // process has it open for either.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::string WindowsPlatform::VersionString(const std::string& path, const char* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return std::string();
  std::vector<char> info(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) return std::string();
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translations = nullptr;
  UINT length = 0;
  // The pointer returned leads into info and the length is in bytes, so at least one whole
  // language and code page pair must be there before the first is read.
  if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
      !translations || length < sizeof(Translation))
    return std::string();
  const std::string block = StringFileInfoSubBlock(translations[0].language, translations[0].codePage, name);
  char* text = nullptr;
  length = 0;
  if (!VerQueryValueA(info.data(), block.c_str(), reinterpret_cast<void**>(&text), &length) || !text || length == 0)
    return std::string();
  // Copies the text, since it lies inside info, which is destroyed on return. strnlen stops at the
  // terminator or at the reported length.
  return std::string(text, strnlen(text, length));
}

void WindowsPlatform::Wait(uint32_t ms) { Sleep(ms); }

// The text is passed as an argument and not as the format, so a percent sign in it is printed as
// it is.
void WindowsPlatform::Print(const char* text) { kavrel::printDiagnostic("%s", text); }

}  // namespace cardpult
