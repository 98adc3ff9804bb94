// The SAA713x device-access server's three interfaces as C virtual tables: only the slots
// cardpult calls are named, the others keep their positions. Every method is stdcall and returns
// an HRESULT.
#pragma once

#include <windows.h>

#include <cstddef>

extern "C" {

// Describes three COM-style interfaces by hand, so that C++ code can call them without the
// server's own header. An object is a pointer to a struct whose first member points to its
// function table; a caller goes through lpVtbl and passes the object again as self. The access
// interface yields devices, and a device yields its GPIO interface. This type fills the positions
// that are not called, and the assertions at the end pin the called ones.
typedef void(STDMETHODCALLTYPE* Saa713xUnusedSlot)(void);

struct Saa713xAccess;
struct Saa713xDevice;
struct Saa713xGpio;

struct Saa713xAccessVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Saa713xAccess* self, REFIID iid, void** object);
  ULONG(STDMETHODCALLTYPE* AddRef)(Saa713xAccess* self);
  ULONG(STDMETHODCALLTYPE* Release)(Saa713xAccess* self);
  // Four pointer-sized entries cover slots 3 to 6 after the three IUnknown slots 0 to 2, which
  // puts GetDeviceCount at slot 7. Changing the array length would shift every later call to
  // another function.
  Saa713xUnusedSlot unused3to6[4];
  HRESULT(STDMETHODCALLTYPE* GetDeviceCount)(Saa713xAccess* self, LONG* count);                // 7
  HRESULT(STDMETHODCALLTYPE* GetDevice)(Saa713xAccess* self, ULONG index, void** device);      // 8
};
struct Saa713xAccess {
  const Saa713xAccessVtbl* lpVtbl;
};

struct Saa713xDeviceVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Saa713xDevice* self, REFIID iid, void** object);
  ULONG(STDMETHODCALLTYPE* AddRef)(Saa713xDevice* self);
  ULONG(STDMETHODCALLTYPE* Release)(Saa713xDevice* self);
  Saa713xUnusedSlot unused3to8[6];
  HRESULT(STDMETHODCALLTYPE* GetChipId)(Saa713xDevice* self, ULONG* id);                        // 9
  // Slots 10 to 19 are ten entries, so GetAuxInterface lands on 20.
  Saa713xUnusedSlot unused10to19[10];
  HRESULT(STDMETHODCALLTYPE* GetAuxInterface)(Saa713xDevice* self, IUnknown** aux);             // 20
  HRESULT(STDMETHODCALLTYPE* GetGpio)(Saa713xDevice* self, void** gpio);                        // 21
};
struct Saa713xDevice {
  const Saa713xDeviceVtbl* lpVtbl;
};

struct Saa713xGpioVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Saa713xGpio* self, REFIID iid, void** object);
  ULONG(STDMETHODCALLTYPE* AddRef)(Saa713xGpio* self);
  ULONG(STDMETHODCALLTYPE* Release)(Saa713xGpio* self);
  Saa713xUnusedSlot unused3to10[8];
  HRESULT(STDMETHODCALLTYPE* ReadPin)(Saa713xGpio* self, ULONG pin, ULONG* value);              // 11
  HRESULT(STDMETHODCALLTYPE* WritePin)(Saa713xGpio* self, ULONG pin, ULONG value);              // 12
  HRESULT(STDMETHODCALLTYPE* SyncPins)(Saa713xGpio* self);                                      // 13
};
struct Saa713xGpio {
  const Saa713xGpioVtbl* lpVtbl;
};

// The offsets are counted in pointer sizes, so the checks hold for 32-bit and 64-bit builds alike;
// a misplaced slot stops the build instead of calling the wrong function.
static_assert(offsetof(Saa713xAccessVtbl, GetDeviceCount) == 7 * sizeof(void*), "GetDeviceCount is slot 7");
static_assert(offsetof(Saa713xAccessVtbl, GetDevice) == 8 * sizeof(void*), "GetDevice is slot 8");
static_assert(offsetof(Saa713xDeviceVtbl, GetChipId) == 9 * sizeof(void*), "GetChipId is slot 9");
static_assert(offsetof(Saa713xDeviceVtbl, GetAuxInterface) == 20 * sizeof(void*), "GetAuxInterface is slot 20");
static_assert(offsetof(Saa713xDeviceVtbl, GetGpio) == 21 * sizeof(void*), "GetGpio is slot 21");
static_assert(offsetof(Saa713xGpioVtbl, ReadPin) == 11 * sizeof(void*), "ReadPin is slot 11");
static_assert(offsetof(Saa713xGpioVtbl, WritePin) == 12 * sizeof(void*), "WritePin is slot 12");
static_assert(offsetof(Saa713xGpioVtbl, SyncPins) == 13 * sizeof(void*), "SyncPins is slot 13");

}  // extern "C"
