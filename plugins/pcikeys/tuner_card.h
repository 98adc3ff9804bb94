// Finding the tuner card: the present devices whose IDs name an SAA713x decoder, the physical
// address of the card's registers, and the Kavrel driver's device through which they are
// reached. Discovery runs once per loaded library.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <atomic>
#include <cstdint>

namespace kavrel {

inline constexpr uint32_t kMappingLength = 0x400;

struct TunerCardState {
  int discoveryDone = 0;
  int discoveryResult = 0;
  uint64_t memoryBase = 0;  // 0: no card found
  uint32_t mappingLength = 0;
  std::atomic<HANDLE> driver{nullptr};  // the Kavrel driver's device, or null when not open
};
extern TunerCardState tunerCard;

// 1 when a card's memory is known and the driver step passed. Only the first call does the work.
int FindTunerCard();

// Called for each device that matches; a non-zero result ends the walk.
using MatchingDeviceAction = int (*)(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD index, void* context);
// Walks the present devices; patterns ends with a null.
void FindMatchingDevices(const char* const* patterns, MatchingDeviceAction action, void* context);

// Prints a matching device's memory and interrupt lines and keeps its memory base; returns 0.
int ReadCardResources(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD index, void* context);

// Opens the first device of the driver's interface class. 1 also when no such device is
// present (then nothing is opened), 0 when the class cannot be listed or the device not opened.
int OpenKavrelDriver();
void closeKavrelDriver();

}  // namespace kavrel
