// The direct interface: Start runs the receiver on its caller's thread; Stop signals the stop
// event and waits for that thread to end. A second Start while one runs does nothing.
#include "direct_interface.h"

#include <mutex>

#include "critical_section.h"
#include "receive_sequence.h"
#include "settings.h"
#include "tuner_card.h"

namespace kavrel {

GeniusSettings geniusSettings;

namespace {

// The handles that Start makes and Stop and GetLastCode use, under one lock. Only a Start that
// holds the run slot replaces them, so no running loop's stop event is ever closed.
CriticalSection handlesLock;
HANDLE stopEvent = nullptr;
HANDLE receiverThread = nullptr;
unsigned startsSoFar = 0;  // tells Stop whether a new Start came while it waited
RunSlot runSlot;

}  // namespace

int startReceiver(RemoteCodeCallback callback, void (*prepare)(void* context), void* context) {
  const RunSlot::Claim claim = runSlot.claim();
  if (!claim) return 1;
  if (prepare) prepare(context);
  HANDLE loopStopEvent;
  bool threadKept;
  {
    std::lock_guard<CriticalSection> lock(handlesLock);
    ++startsSoFar;
    if (stopEvent) CloseHandle(stopEvent);
    stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (stopEvent) ResetEvent(stopEvent);
    loopStopEvent = stopEvent;
    // A thread of an earlier Start that was never stopped: Stop would wait on its own copy.
    if (receiverThread) CloseHandle(receiverThread);
    receiverThread = nullptr;
    threadKept = DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &receiverThread, 0, FALSE,
                                 DUPLICATE_SAME_ACCESS) != FALSE;
    if (!threadKept) receiverThread = nullptr;
  }
  if (threadKept) runReceiveSequence(loopStopEvent, callback, geniusSettings.loop);
  return 1;
}

}  // namespace kavrel

using namespace kavrel;

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

int WINAPI Start(RemoteCodeCallback callback) { return startReceiver(callback, nullptr, nullptr); }

int WINAPI Stop() {
  HANDLE thread = nullptr;
  unsigned startsSeen;
  bool loopEnded = true;  // no thread of a Start to wait for
  {
    std::lock_guard<CriticalSection> lock(handlesLock);
    if (stopEvent) SetEvent(stopEvent);
    startsSeen = startsSoFar;
    // Our own handle to wait on, so that a new Start may replace the kept one meanwhile.
    if (receiverThread &&
        !DuplicateHandle(GetCurrentProcess(), receiverThread, GetCurrentProcess(), &thread, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      thread = nullptr;
      loopEnded = false;
    }
  }
  if (thread) {
    loopEnded = WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0;
    CloseHandle(thread);
  }
  std::lock_guard<CriticalSection> lock(handlesLock);
  // The driver is closed only under a loop known to have ended; a Start that came while we
  // waited owns the handles and the driver now.
  if (loopEnded && startsSoFar == startsSeen) {
    if (receiverThread) CloseHandle(receiverThread);
    receiverThread = nullptr;
    closeKavrelDriver();
  }
  return 0;
}

int WINAPI GetLastCode() {
  std::lock_guard<CriticalSection> lock(handlesLock);
  return receiverThread && WaitForSingleObject(receiverThread, 0) == WAIT_TIMEOUT ? 1 : 0;
}

int WINAPI SetRepeatGap(int ms) { return geniusSettings.loop.exchangeRepeatGap(ms); }

int WINAPI SetCallBackFrequency(int ms) { return geniusSettings.loop.exchangeCallbackFrequency(ms); }
