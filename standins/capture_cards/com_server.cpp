// The DLL as an in-process COM server: one class per registered capture device (its CLSID names
// the card and the position) and the SAA713x device-access server.
#include <windows.h>

#include <cstring>

#include "access_server.h"
#include "capture_filter.h"
#include "standin_state.h"

namespace capturecards {
namespace {

class Factory final : public IClassFactory {
 public:
  explicit Factory(const CLSID& id) : id_(id) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    if (IsEqualCLSID(id_, kAccessServerClsid)) return createAccessServer(iid, object);
    return createCaptureFilter(id_.Data4[7], static_cast<int>(id_.Data1 & 0xFFFF), iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  virtual ~Factory() = default;
  CLSID id_;
  LONG references_ = 1;
};

bool isFilterClass(const CLSID& id) {
  const CLSID first = filterClsid(0, 0);
  return (id.Data1 & 0xFFFF0000u) == first.Data1 && id.Data2 == first.Data2 && id.Data3 == first.Data3 &&
         std::memcmp(id.Data4, first.Data4, 7) == 0;
}

}  // namespace
}  // namespace capturecards

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID id, REFIID iid, void** object) {
  using namespace capturecards;
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(id, kAccessServerClsid) && !isFilterClass(id)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new Factory(id);
  const HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

// The test keeps its script here: never unloaded while the process lives.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }
