// The cardpult modes of kavrel-monitor.
#include "card_mode.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "card_probe.h"
#include "catalogue.h"
#include "console_text.h"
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

struct ProbeOutcome {
  std::string output;  // everything the child printed
  std::string failure;  // why there is no report, when there is none
};

// Runs this program again with the probe option and gathers what it prints.
ProbeOutcome runProbe(uint32_t index) {
  ProbeOutcome outcome;
  wchar_t program[MAX_PATH];
  if (GetModuleFileNameW(nullptr, program, MAX_PATH) == MAX_PATH) {
    outcome.failure = say(Msg::OwnPathTooLong);
    return outcome;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  // Large enough that the child never waits on a full pipe while the monitor waits on the child.
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 20)) {
    outcome.failure = say(Msg::NoProbePipe, {std::to_string(GetLastError())});
    return outcome;
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" ";
  for (const char* c = kProbeCardOption; *c; ++c) commandLine += static_cast<wchar_t>(*c);
  commandLine += L" " + std::to_wstring(index);
  // The probe's own messages, if any, in the language of this run.
  commandLine += currentLanguage() == Language::Russian ? L" --lang ru" : L" --lang en";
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
    outcome.failure = say(Msg::CannotStartProbe, {std::to_string(startError)});
    return outcome;
  }
  if (WaitForSingleObject(child.hProcess, kProbeTimeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(child.hProcess, 1);
    outcome.failure = say(Msg::ProbeTimedOut);
  } else {
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    if (status != 0) outcome.failure = say(Msg::ProbeEndedWith, {std::to_string(status)});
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
    writeOut(describeCode(seconds, repeat, train[0]) + "\n");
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
    writeOut(say(Msg::NoCaptureDevice) + "\n");
    return 0;
  }
  writeOut(say(Msg::CaptureDevicesListed) + "\n");
  for (uint32_t i = 0; i < names.size(); ++i) {
    const ProbeOutcome outcome = runProbe(i);
    const auto probe = outcome.failure.empty() ? parseProbeReport(outcome.output) : std::nullopt;
    writeOut(describeCard(i, names[i], probe) + "\n");
    if (!outcome.failure.empty()) writeOut("        " + outcome.failure + "\n");
  }
  writeOut(say(Msg::PollOneWith) + "\n");
  return 0;
}

int probeCard(uint32_t index) {
  RuntimeCardPult cardPult;
  std::string error;
  if (!cardPult.open(error)) return fail(error);
  const long result = cardPult.select(index);
  writeOut(probeReport({static_cast<int32_t>(result), cardPult.family()}));
  return 0;
}

int pollCard(uint32_t index, const MonitorOptions& options) {
  RuntimeCardPult cardPult;
  std::string error;
  if (!cardPult.open(error)) return fail(error);
  const char* name = cardPult.deviceName(index);
  if (name == nullptr) return fail(say(Msg::NoSuchCaptureDevice, {std::to_string(index)}));
  const std::string deviceName = name;
  const CardProbe selection{static_cast<int32_t>(cardPult.select(index)), cardPult.family()};
  writeError(describeCard(index, deviceName, selection) + "\n");
  if (selection.selectResult != 0 || selection.family == 0) writeError(say(Msg::NoKeysFromDevice) + "\n");
  const kavrel::Settings settings{options.callbackFrequency.value_or(200), options.repeatGap.value_or(300)};
  writeError(say(Msg::PollingEvery, {std::to_string(kPollPauseMs), std::to_string(settings.callbackFrequency()),
                                     std::to_string(settings.repeatGap())}) +
             "\n");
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
    if (result != 0) return fail(say(Msg::GetCodeFailed, {std::to_string(result)}));
    sink.at(now);
    if (poll.poll(kavrel::vistarKeyCode(key), now)) Sleep(kPollPauseMs);
  }
  writeError(say(Msg::StoppedAfterSeconds, {std::to_string(*options.seconds)}) + "\n");
  return 0;
}

}  // namespace monitor
