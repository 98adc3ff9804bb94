// The filter does nothing with media; its state changes are only recorded, so a test can see the
// graph that runs it.
#include "capture_filter.h"

#include <dshow.h>
#include <strmif.h>

#include "card_driver.h"
#include "cardpult_guids.h"
#include "standin_state.h"

namespace capturecards {
namespace {

// What the filter hands out for the SAA713x filter interface: only ever queried and released.
struct SaaFilterInterface : IUnknown {};

// An enumerator over no pins. It holds no position, so Reset has nothing to do. The reference
// count comes from the privately inherited Counted, to which AddRef and Release forward.
class EmptyPins final : public IEnumPins, Counted {
 public:
  EmptyPins() : Counted(ObjectKind::Pins) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumPins)) {
      *object = static_cast<IEnumPins*>(this);
      addRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = release();
    // `left` was read beforehand because no member may be touched after the deletion.
    if (left == 0) delete this;
    return left;
  }
  // S_FALSE is the enumerator's way of saying that fewer items came than were asked for, which
  // ends a caller's loop on the first call.
  HRESULT STDMETHODCALLTYPE Next(ULONG, IPin** pins, ULONG* fetched) override {
    if (pins) *pins = nullptr;
    if (fetched) *fetched = 0;
    return S_FALSE;
  }
  // Skipping none succeeds; skipping one or more runs past the end of the empty list.
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override { return count ? S_FALSE : S_OK; }
  HRESULT STDMETHODCALLTYPE Reset() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Clone(IEnumPins** copy) override {
    if (!copy) return E_POINTER;
    *copy = new EmptyPins();
    return S_OK;
  }
};

// Three COM interfaces share one object and one reference count; each single override of the
// IUnknown methods serves all three bases. The filter itself keeps just its identity, run state
// and graph, while property requests go to the card driver with the card number and this object's
// index, so calls can be traced to the filter that received them.
class CaptureFilter final : public IBaseFilter, public IKsPropertySet, public SaaFilterInterface, Counted {
 public:
  CaptureFilter(int card, int position)
      : Counted(ObjectKind::Filter, card, position), card_(card), position_(position) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // The script is consulted on each query, so whether an optional interface is offered follows
    // its current settings.
    const CardScript& script = control().cards[card_];
    *object = nullptr;
    // Each base lies at its own address within the object, so the casts matter. IUnknown is
    // answered through IBaseFilter whichever interface was asked, as COM requires one identity
    // pointer per object.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IBaseFilter) || IsEqualIID(iid, IID_IMediaFilter) ||
        IsEqualIID(iid, IID_IPersist))
      *object = static_cast<IBaseFilter*>(this);
    else if (IsEqualIID(iid, IID_IKsPropertySet) && script.propertySet)
      *object = static_cast<IKsPropertySet*>(this);
    else if (IsEqualIID(iid, cardpult::kIidSaa713xFilter) && script.saaFilter)
      *object = static_cast<SaaFilterInterface*>(this);
    if (!*object) return E_NOINTERFACE;
    addRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = release();
    if (left == 0) delete this;
    return left;
  }

  // IPersist, IMediaFilter
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
    // Rebuilt from the constructor's values: position 2 with card 3 gives a CLSID whose first
    // field is 0xCA9D0002 and whose last byte is 3.
    if (!id) return E_POINTER;
    *id = filterClsid(position_, card_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stop() override { return changeState("Stop", State_Stopped); }
  HRESULT STDMETHODCALLTYPE Pause() override { return changeState("Pause", State_Paused); }
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME) override { return changeState("Run", State_Running); }
  // The timeout can be ignored because state changes finish inside Stop, Pause and Run; there is
  // no transition to wait for.
  HRESULT STDMETHODCALLTYPE GetState(DWORD, FILTER_STATE* state) override {
    if (!state) return E_POINTER;
    *state = state_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock*) override { return S_OK; }
  // SetSyncSource keeps no clock, so the answer is a successful null.
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override {
    if (!clock) return E_POINTER;
    *clock = nullptr;
    return S_OK;
  }

  // IBaseFilter
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override {
    if (!pins) return E_POINTER;
    *pins = new EmptyPins();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR, IPin** pin) override {
    if (pin) *pin = nullptr;
    return VFW_E_NOT_FOUND;
  }
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override {
    if (!info) return E_POINTER;
    info->achName[0] = 0;
    info->pGraph = graph_;
    // The caller of QueryFilterInfo releases `pGraph`, so it needs a reference of its own,
    // although the filter holds none.
    if (graph_) graph_->AddRef();
    return S_OK;
  }
  // A null graph means the filter is being removed. It is recorded under its own name and clears
  // the stored pointer, so the filter does not keep a graph it has left.
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR) override {
    record(graph ? "JoinFilterGraph" : "LeaveFilterGraph", index());
    graph_ = graph;  // not referenced: the graph owns its filters
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }

  // IKsPropertySet
  HRESULT STDMETHODCALLTYPE Set(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data,
                                DWORD dataSize) override {
    return setProperty(card_, index(), set, id, instance, instanceSize, data, dataSize);
  }
  HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize,
                                DWORD* returned) override {
    return getProperty(card_, index(), set, id, instance, instanceSize, data, dataSize, returned);
  }
  HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* flags) override {
    return querySupported(card_, index(), set, id, flags);
  }

 private:
  // Any state may follow any other, and each request succeeds at once, even when the filter is
  // already in that state. `what` is the name the test finds in the record.
  HRESULT changeState(const char* what, FILTER_STATE state) {
    record(what, index());
    state_ = state;
    return S_OK;
  }

  // Used unchecked as an index into the scripted cards; createCaptureFilter has checked its range.
  int card_;
  int position_;
  FILTER_STATE state_ = State_Stopped;
  IFilterGraph* graph_ = nullptr;
};

}  // namespace

HRESULT createCaptureFilter(int card, int position, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The range check must precede the script lookup, which indexes the array of cards: 0 to 7 pass,
  // 8 is refused.
  if (card < 0 || card >= kCards) return CLASS_E_CLASSNOTAVAILABLE;
  if (FAILED(control().cards[card].createResult)) return control().cards[card].createResult;
  // QueryInterface adds the caller's reference and Release drops the creating one. After a refused
  // interface that was the last, and the filter deletes itself.
  auto* filter = new CaptureFilter(card, position);
  const HRESULT hr = filter->QueryInterface(iid, object);
  filter->Release();
  return hr;
}

}  // namespace capturecards
