// The objects are laid out by hand, a table of methods each, because only the positions of the
// methods are known; positions nobody should call record a fault.
#include "access_server.h"

#include "standin_state.h"

namespace capturecards {
namespace {

// One layout serves the server, device, GPIO and auxiliary objects; they differ in the table
// `vtable` points to and in `kind`. A COM caller finds the method table through the pointer at the
// start of the object, so nothing may be placed before `vtable`. The functions below take the
// object as an explicit first parameter, standing in for the `this` that a C++ method receives.
struct AccessObject {
  const void* const* vtable;  // first: what the caller sees
  ObjectKind kind;
  Counted counted;
};

// The new object carries one reference, which belongs to whoever called this: the getters hand it
// on to their caller, and createAccessServer gives it back with release.
AccessObject* newObject(const void* const* vtable, ObjectKind kind) {
  return new AccessObject{vtable, kind, Counted(kind)};
}

// IUnknown is answered by each kind, the server's own interface by the server alone. A refusal
// clears the output, so the caller is not left holding a stale pointer.
HRESULT STDMETHODCALLTYPE queryInterface(AccessObject* self, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || (self->kind == ObjectKind::Server && IsEqualIID(iid, kAccessServerIid))) {
    *object = self;
    self->counted.addRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE addRef(AccessObject* self) { return self->counted.addRef(); }

// The count is kept in a local because `self` no longer exists once the last reference has gone.
ULONG STDMETHODCALLTYPE release(AccessObject* self) {
  const ULONG left = self->counted.release();
  if (left == 0) delete self;
  return left;
}

// The position is a template argument so that each table slot holds its own function and the fault
// can name the slot that was called.
template <int Position>
HRESULT STDMETHODCALLTYPE filler(AccessObject* self) {
  fault("access server object %d: method %d called", self->counted.index(), Position);
  return E_NOTIMPL;
}

// The pins as the card presents them: the frame the last pulse on pin 15 latched.
uint32_t latchedFrame() {
  const AccessServerScript& script = control().server;
  const int32_t n = script.pulses;
  // Before the first pulse nothing has been latched, so the pins read low. The test for an empty
  // script also keeps the index below from becoming -1.
  if (n == 0 || script.pinFrameCount == 0) return 0;
  // Pulses count from 1, frames from 0. With three frames, pulse 1 shows frame 0, pulse 3 shows
  // frame 2, and pulse 5 still shows frame 2.
  return script.pinFrames[n <= script.pinFrameCount ? n - 1 : script.pinFrameCount - 1];
}

// Reading changes nothing: the level is one bit of the latched frame, so a frame of 0x10 gives 1
// on pin 4 and 0 elsewhere until the next pulse. Pins from 32 up read 0, because a shift that wide
// is undefined for a 32-bit word.
HRESULT STDMETHODCALLTYPE readPin(AccessObject* self, ULONG pin, ULONG* value) {
  const ULONG level = pin < 32 ? (latchedFrame() >> pin) & 1 : 0;
  record("ReadPin", self->counted.index(), kUnknownSet, 0, pin, level);
  if (!value) return E_POINTER;
  *value = level;
  return S_OK;
}

// A pulse counts on the falling edge of pin 15. Writing 1 and then 0 adds one; a second 0 adds
// nothing, since `pin15` is already false. Writes to other pins are recorded and have no further
// effect.
HRESULT STDMETHODCALLTYPE writePin(AccessObject* self, ULONG pin, ULONG value) {
  record("WritePin", self->counted.index(), kUnknownSet, 0, pin, value);
  if (pin == 15) {
    AccessServerScript& script = control().server;
    if (script.pin15 && value == 0) ++script.pulses;
    script.pin15 = value != 0;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE syncPins(AccessObject* self) {
  record("SyncPins", self->counted.index());
  return S_OK;
}

// An entry's index is the slot the caller uses: 0 to 2 are IUnknown, readPin is 11, writePin 12
// and syncPins 13. Adding or removing an entry shifts all that follow, and each filler's number
// must equal its index.
const void* const kGpioMethods[] = {
    reinterpret_cast<const void*>(&queryInterface), reinterpret_cast<const void*>(&addRef),
    reinterpret_cast<const void*>(&release),        reinterpret_cast<const void*>(&filler<3>),
    reinterpret_cast<const void*>(&filler<4>),      reinterpret_cast<const void*>(&filler<5>),
    reinterpret_cast<const void*>(&filler<6>),      reinterpret_cast<const void*>(&filler<7>),
    reinterpret_cast<const void*>(&filler<8>),      reinterpret_cast<const void*>(&filler<9>),
    reinterpret_cast<const void*>(&filler<10>),     reinterpret_cast<const void*>(&readPin),
    reinterpret_cast<const void*>(&writePin),       reinterpret_cast<const void*>(&syncPins),
};

const void* const kAuxMethods[] = {
    reinterpret_cast<const void*>(&queryInterface), reinterpret_cast<const void*>(&addRef),
    reinterpret_cast<const void*>(&release),        reinterpret_cast<const void*>(&filler<3>),
};

// A scripted failure leaves `*id` as the caller had it.
HRESULT STDMETHODCALLTYPE getChipId(AccessObject* self, ULONG* id) {
  const AccessServerScript& script = control().server;
  record("GetChipId", self->counted.index());
  if (!id) return E_POINTER;
  if (SUCCEEDED(script.chipIdResult)) *id = script.chipId;
  return script.chipIdResult;
}

HRESULT STDMETHODCALLTYPE getAuxInterface(AccessObject* self, IUnknown** aux) {
  record("GetAuxInterface", self->counted.index());
  if (!aux) return E_POINTER;
  *aux = nullptr;
  // The scripted failure is returned before an object is made, so a refused request adds nothing
  // to the objects counted.
  if (FAILED(control().server.auxResult)) return control().server.auxResult;
  *aux = reinterpret_cast<IUnknown*>(newObject(kAuxMethods, ObjectKind::Aux));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE getGpio(AccessObject* self, void** gpio) {
  record("GetGpio", self->counted.index());
  if (!gpio) return E_POINTER;
  *gpio = nullptr;
  if (FAILED(control().server.gpioResult)) return control().server.gpioResult;
  *gpio = newObject(kGpioMethods, ObjectKind::Gpio);
  return S_OK;
}

// getChipId must stay at index 9, getAuxInterface at 20 and getGpio at 21.
const void* const kDeviceMethods[] = {
    reinterpret_cast<const void*>(&queryInterface), reinterpret_cast<const void*>(&addRef),
    reinterpret_cast<const void*>(&release),        reinterpret_cast<const void*>(&filler<3>),
    reinterpret_cast<const void*>(&filler<4>),      reinterpret_cast<const void*>(&filler<5>),
    reinterpret_cast<const void*>(&filler<6>),      reinterpret_cast<const void*>(&filler<7>),
    reinterpret_cast<const void*>(&filler<8>),      reinterpret_cast<const void*>(&getChipId),
    reinterpret_cast<const void*>(&filler<10>),     reinterpret_cast<const void*>(&filler<11>),
    reinterpret_cast<const void*>(&filler<12>),     reinterpret_cast<const void*>(&filler<13>),
    reinterpret_cast<const void*>(&filler<14>),     reinterpret_cast<const void*>(&filler<15>),
    reinterpret_cast<const void*>(&filler<16>),     reinterpret_cast<const void*>(&filler<17>),
    reinterpret_cast<const void*>(&filler<18>),     reinterpret_cast<const void*>(&filler<19>),
    reinterpret_cast<const void*>(&getAuxInterface), reinterpret_cast<const void*>(&getGpio),
};

// Unlike getChipId, this writes the scripted count even when the scripted result is a failure.
HRESULT STDMETHODCALLTYPE getDeviceCount(AccessObject* self, LONG* count) {
  const AccessServerScript& script = control().server;
  record("GetDeviceCount", self->counted.index());
  if (!count) return E_POINTER;
  *count = script.deviceCount;
  return script.deviceCountResult;
}

// Each successful call makes a new device object, so asking twice for one index gives two objects
// to release. The index is only recorded.
HRESULT STDMETHODCALLTYPE getDevice(AccessObject* self, ULONG index, void** device) {
  record("GetDevice", self->counted.index(), kUnknownSet, 0, index);
  if (!device) return E_POINTER;
  *device = nullptr;
  if (FAILED(control().server.deviceResult)) return control().server.deviceResult;
  *device = newObject(kDeviceMethods, ObjectKind::Device);
  return S_OK;
}

// getDeviceCount sits at index 7 and getDevice at 8.
const void* const kServerMethods[] = {
    reinterpret_cast<const void*>(&queryInterface), reinterpret_cast<const void*>(&addRef),
    reinterpret_cast<const void*>(&release),        reinterpret_cast<const void*>(&filler<3>),
    reinterpret_cast<const void*>(&filler<4>),      reinterpret_cast<const void*>(&filler<5>),
    reinterpret_cast<const void*>(&filler<6>),      reinterpret_cast<const void*>(&getDeviceCount),
    reinterpret_cast<const void*>(&getDevice),
};

}  // namespace

HRESULT createAccessServer(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (FAILED(control().server.createResult)) return control().server.createResult;
  // The count goes from 1 to 2 when queryInterface succeeds and back to 1 on release, leaving the
  // caller's reference. If the interface is refused, it goes from 1 to 0 and the server is
  // deleted.
  AccessObject* server = newObject(kServerMethods, ObjectKind::Server);
  const HRESULT hr = queryInterface(server, iid, object);
  release(server);
  return hr;
}

}  // namespace capturecards
