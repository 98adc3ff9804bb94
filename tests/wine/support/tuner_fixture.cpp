// The tuner fixture.
#include "tuner_fixture.h"

#include <mutex>
#include <ostream>

namespace wine_tests {
namespace {

// Drives a DLL's direct interface on a simulated machine and records the codes it calls back. The
// callback gets no context argument, so the list and the machine whose clock stamps each entry are
// shared by the whole file under deliveriesLock; each new fixture clears the list and takes over
// the clock, so fixtures must not overlap. startThenStop runs Start on a second thread and Stop on
// the caller's, and the destructor checks that nothing was left open.
std::mutex deliveriesLock;
std::vector<CodeDelivery> recorded;
tunercard::TunerMachine* clockSource = nullptr;

}  // namespace

std::ostream& operator<<(std::ostream& out, const CodeDelivery& d) {
  // Times are in units of 10,000 to the millisecond: 1,234,567 prints as 123 ms + 4567.
  return out << "{code " << d.code << ", repeat " << d.repeat << ", at " << d.systemTime / 10'000 << " ms + "
             << d.systemTime % 10'000 << "}";
}

TunerFixture::TunerFixture(const std::string& file) : dll(file), machine(dll.module()) {
  if (!findDirectInterface(dll.module(), &api)) ADD_FAILURE() << file << " lacks a function of the direct interface";
  std::lock_guard<std::mutex> lock(deliveriesLock);
  recorded.clear();
  clockSource = &machine;
}

TunerFixture::~TunerFixture() {
  const tunercard::TunerMachine::Record r = machine.record();
  // The message is evaluated only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(r.faults.empty()) << r.faults.front();
  EXPECT_EQ(r.setsOpen, 0) << "device-information sets left";
  EXPECT_EQ(r.logConfsOpen, 0) << "configuration handles left";
  EXPECT_EQ(r.resDesOpen, 0) << "resource descriptor handles left";
  std::lock_guard<std::mutex> lock(deliveriesLock);
  clockSource = nullptr;
}

int WINAPI TunerFixture::recordCode(int code, int repeat) {
  std::lock_guard<std::mutex> lock(deliveriesLock);
  recorded.push_back({code, repeat, clockSource->systemTime() - tunercard::TunerMachine::kStart, GetCurrentThreadId()});
  return 12345;  // ignored
}

std::vector<CodeDelivery> TunerFixture::deliveries() const {
  std::lock_guard<std::mutex> lock(deliveriesLock);
  return recorded;
}

TunerFixture::Run TunerFixture::startThenStop(RemoteCodeCallback callback, DWORD lingerMs) {
  Run run;
  ReceivingThread receiving{&api, callback, lingerMs, 0, 0, 0};
  HANDLE thread = beginReceivingThread(&receiving);
  // Start may return by itself without the clock ever holding, so the wait is cut into short
  // slices and both conditions are looked at in turn.
  for (;;) {
    if (receiving.startReturned) {
      run.startReturnedByItself = true;
      break;
    }
    if (machine.waitForHold(10)) break;
  }
  run.lastCodeWhileRunning = api.GetLastCode();
  run.stopResult = api.Stop();
  // A zero timeout only asks whether the thread has already ended at this moment, without giving
  // it more time.
  run.threadEndedWhenStopReturned = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0 && receiving.ended;
  run.lastCodeAfterStop = api.GetLastCode();
  // The thread uses receiving, which lies on this stack, so it must have ended before the result
  // is read and the function returns.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  run.startResult = receiving.startResult;
  return run;
}

std::wstring systemText(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in text, hence the
  // cast and the LocalFree; text stays null when no message is found.
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, error, LANG_USER_DEFAULT,
                 reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring result = text ? text : L"";
  LocalFree(text);
  return result;
}

}  // namespace wine_tests
