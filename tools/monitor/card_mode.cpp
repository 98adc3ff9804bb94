// The cardpult modes of kavrel-monitor.
#include "card_mode.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "card_probe.h"
#include "runtime_card_pult.h"
#include "settings.h"
#include "signal_text.h"
#include "train_sink.h"
#include "key_array_poll.h"
#include "vistar_key.h"

namespace monitor {
namespace {

// Family 5 cards take five seconds to wake; a probe that takes far longer has hung in a driver.
constexpr DWORD kProbeTimeoutMs = 60'000;
constexpr DWORD kPollPauseMs = 20;

int fail(const std::string& message) {
  std::fprintf(stderr, "kavrel-monitor: %s\n", message.c_str());
  return 1;
}

struct ProbeOutcome {
  std::string output;  // everything the child printed
  std::string failure;  // why there is no report, when there is none
};

// Runs this program again with the probe option and gathers what it prints.
ProbeOutcome runProbe(uint32_t index) {
  ProbeOutcome outcome;
  wchar_t program[MAX_PATH];
  if (GetModuleFileNameW(nullptr, program, MAX_PATH) == MAX_PATH) {
    outcome.failure = "the monitor's own path is too long";
    return outcome;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  // Large enough that the child never waits on a full pipe while the monitor waits on the child.
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 20)) {
    outcome.failure = "no pipe for the probe (error " + std::to_string(GetLastError()) + ")";
    return outcome;
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" ";
  for (const char* c = kProbeCardOption; *c; ++c) commandLine += static_cast<wchar_t>(*c);
  commandLine += L" " + std::to_wstring(index);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(program, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &child);
  const DWORD startError = GetLastError();
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    outcome.failure = "cannot start the probe (error " + std::to_string(startError) + ")";
    return outcome;
  }
  if (WaitForSingleObject(child.hProcess, kProbeTimeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(child.hProcess, 1);
    outcome.failure = "the probe did not end within a minute";
  } else {
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    if (status != 0) outcome.failure = "the probe ended with status " + std::to_string(status);
  }
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) outcome.output.append(buffer, got);
  CloseHandle(readEnd);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return outcome;
}

// Prints each key as vistar would deliver it, as a code.
class PrintingSink : public kavrel::TrainSink {
 public:
  PrintingSink(int64_t start, int64_t ticksPerSecond) : start_(start), ticksPerSecond_(ticksPerSecond) {}
  void at(int64_t now) { now_ = now; }
  int32_t deliver(const int32_t* train, size_t, bool repeat) override {
    const double seconds = static_cast<double>(now_ - start_) / static_cast<double>(ticksPerSecond_);
    std::printf("%s\n", describeCode(seconds, repeat, train[0]).c_str());
    std::fflush(stdout);
    return 0;
  }

 private:
  int64_t start_;
  int64_t ticksPerSecond_;
  int64_t now_ = 0;
};

int64_t counterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

}  // namespace

int listCards() {
  RuntimeCardPult cardPult;
  std::string error;
  if (!cardPult.open(error)) return fail(error);
  std::vector<std::string> names;
  for (char* name; (name = cardPult.deviceName(static_cast<uint32_t>(names.size()))) != nullptr;) names.push_back(name);
  if (names.empty()) {
    std::printf("cardpult.dll lists no capture device.\n");
    return 0;
  }
  std::printf("Capture devices that cardpult.dll lists (each probed by selecting it):\n");
  std::fflush(stdout);
  for (uint32_t i = 0; i < names.size(); ++i) {
    const ProbeOutcome outcome = runProbe(i);
    const auto probe = outcome.failure.empty() ? parseProbeReport(outcome.output) : std::nullopt;
    std::printf("%s\n", describeCard(i, names[i], probe).c_str());
    if (!outcome.failure.empty()) std::printf("        %s\n", outcome.failure.c_str());
    std::fflush(stdout);
  }
  std::printf("Poll one with: kavrel-monitor --card N\n");
  return 0;
}

int probeCard(uint32_t index) {
  RuntimeCardPult cardPult;
  std::string error;
  if (!cardPult.open(error)) return fail(error);
  const long result = cardPult.select(index);
  std::fputs(probeReport({static_cast<int32_t>(result), cardPult.family()}).c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

int pollCard(uint32_t index, const MonitorOptions& options) {
  RuntimeCardPult cardPult;
  std::string error;
  if (!cardPult.open(error)) return fail(error);
  const char* name = cardPult.deviceName(index);
  if (name == nullptr) return fail("cardpult.dll lists no device " + std::to_string(index) + "; see --cards");
  const std::string deviceName = name;
  const CardProbe selection{static_cast<int32_t>(cardPult.select(index)), cardPult.family()};
  std::fprintf(stderr, "%s\n", describeCard(index, deviceName, selection).c_str());
  if (selection.selectResult != 0 || selection.family == 0)
    std::fprintf(stderr, "No keys can be read from this device; polling all the same.\n");
  const kavrel::Settings settings{options.callbackFrequency.value_or(200), options.repeatGap.value_or(300)};
  std::fprintf(stderr, "Polling every %lu ms; callback frequency %ld ms, repeat gap %ld ms. Press Ctrl+C to stop.\n",
               static_cast<unsigned long>(kPollPauseMs), static_cast<long>(settings.callbackFrequency()),
               static_cast<long>(settings.repeatGap()));
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const int64_t start = counterNow();
  const int64_t end = options.seconds ? start + *options.seconds * frequency.QuadPart : INT64_MAX;
  PrintingSink sink(start, frequency.QuadPart);
  kavrel::KeyArrayPoll poll(frequency.QuadPart, settings, sink);
  for (;;) {
    const int64_t now = counterNow();
    if (now >= end) break;
    unsigned char key = kavrel::kNoCardKey;
    const long result = cardPult.getCode(&key);
    if (result != 0) return fail("GetCode returned " + std::to_string(result) + "; stopped");
    sink.at(now);
    if (poll.poll(kavrel::vistarKeyCode(key), now)) Sleep(kPollPauseMs);
  }
  std::fprintf(stderr, "Stopped after %ld seconds.\n", static_cast<long>(*options.seconds));
  return 0;
}

}  // namespace monitor
