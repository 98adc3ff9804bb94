// The start sequence and the receive loop.
#include "receive_sequence.h"

#include "code_reading.h"
#include "diagnostics.h"
#include "kavrel_driver.h"
#include "pcikeys_boxes.h"
#include "tuner_card.h"

namespace kavrel {
namespace {

// Discovery runs once per load and opens the driver then; a later start after Stop closed it
// opens it again rather than use the closed handle.
bool cardAndDriverReady() {
  const bool discoveredBefore = tunerCard.discoveryDone != 0;
  if (!FindTunerCard()) return false;
  if (!discoveredBefore || tunerCard.driver.load() != nullptr) return true;
  if (OpenKavrelDriver()) return true;
  showTunerCardMissingBox();
  printDiagnostic("Device not installed\n");
  return false;
}

}  // namespace

void runReceiveSequence(HANDLE stopEvent, RemoteCodeCallback callback, const LoopSettings& settings) {
  if (!cardAndDriverReady()) return;
  if (!MapCardMemory(tunerCard.memoryBase, tunerCard.mappingLength)) {
    showDriverMissingBox();
    return;
  }
  CodeReader reader(kStatusDecoding, settings, callback);
  reader.PrepareCodeReading();
  while (WaitForSingleObject(stopEvent, kPollIntervalMs) == WAIT_TIMEOUT) reader.poll();
}

}  // namespace kavrel
