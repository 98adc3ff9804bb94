// A second nativeRun from a thread of its own.
#include "second_run.h"

#include <memory>

namespace wine_tests {
namespace {

// Shared with the thread, which may outlive the wait when the run does not return.
struct Job {
  std::function<jint()> run;
  SecondRun outcome;
};

DWORD WINAPI runJob(void* parameter) {
  const std::unique_ptr<std::shared_ptr<Job>> job(static_cast<std::shared_ptr<Job>*>(parameter));
  const jint result = (*job)->run();
  (*job)->outcome = {true, result};
  return 0;
}

}  // namespace

SecondRun runOnAnotherThread(const std::function<jint()>& run, DWORD timeoutMs) {
  auto job = std::make_shared<Job>();
  job->run = run;
  auto* handedOver = new std::shared_ptr<Job>(job);
  const HANDLE thread = CreateThread(nullptr, 0, &runJob, handedOver, 0, nullptr);
  if (thread == nullptr) {
    delete handedOver;
    return {};
  }
  const bool ended = WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return ended ? job->outcome : SecondRun{};
}

}  // namespace wine_tests
