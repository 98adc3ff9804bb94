// kavrel-monitor: runs a receiver plug-in without the Java application and prints what it
// delivers, from real hardware or from a recorded signal played on a simulated port.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "card_mode.h"
#include "catalogue.h"
#include "check_mode.h"
#include "console_text.h"
#include "edgeline_line_probe.h"
#include "jni_host.h"
#include "library_file.h"
#include "machine_mismatch.h"
#include "monitor_options.h"
#include "receiver_classes.h"
#include "signal_text.h"
#include "virtual_serial_line.h"

namespace {

using monitor::fail;
using monitor::Msg;
using monitor::ReceiverClass;
using monitor::say;
using serialline::VirtualSerialLine;

using IntSetter = jint(JNICALL*)(JNIEnv*, jobject, jint);
using IntGetter = jint(JNICALL*)(JNIEnv*, jobject);
using PortRun = jint(JNICALL*)(JNIEnv*, jobject, jstring);
using PlainRun = jint(JNICALL*)(JNIEnv*, jobject);
using FindDevice = jstring(JNICALL*)(JNIEnv*, jobject, jstring);
using Close = void(JNICALL*)(JNIEnv*, jobject);

struct Plugin {
  HMODULE module;
  ReceiverClass receiverClass;

  void* native(const std::string& method, int argBytes) const {
    return reinterpret_cast<void*>(
        GetProcAddress(module, kavrel::nativeExportName(kavrel::kNativeNamesOfThisBuild, receiverClass.name, method, argBytes).c_str()));
  }
};

jnihost::JniHost* host;
jobject receiver;
Close closeNative;
// Set once the receiver is closed: skyvane's nativeRun returns at once and its readers work on
// until then.
HANDLE receiverClosed;

BOOL WINAPI onConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (closeNative == nullptr) return FALSE;  // the default handler ends the process
  monitor::writeError(monitor::say(Msg::Stopping) + "\n");
  closeNative(host->env(), receiver);
  SetEvent(receiverClosed);
  return TRUE;
}

// Closes the receiver from a thread of its own, as the application's stop button would. The
// win32-thread runtime the monitor is built with has no std::thread.
DWORD WINAPI closeReceiver(LPVOID delayMs) {
  Sleep(static_cast<DWORD>(reinterpret_cast<uintptr_t>(delayMs)));
  closeNative(host->env(), receiver);
  SetEvent(receiverClosed);
  return 0;
}

HANDLE startClosing(DWORD delayMs) {
  return CreateThread(nullptr, 0, &closeReceiver, reinterpret_cast<LPVOID>(uintptr_t{delayMs}), 0, nullptr);
}

int64_t counterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

struct ReceiverRun {
  const Plugin& plugin;
  jstring port;  // for the classes whose nativeRun takes one
  jint result = 0;
  std::string exception;
};

DWORD WINAPI runReceiver(void* context) {
  auto* run = static_cast<ReceiverRun*>(context);
  JNIEnv* env = host->env();
  run->result = run->plugin.receiverClass.runTakesPort
                    ? reinterpret_cast<PortRun>(run->plugin.native("nativeRun", 12))(env, receiver, run->port)
                    : reinterpret_cast<PlainRun>(run->plugin.native("nativeRun", 8))(env, receiver);
  run->exception = host->pendingException(env);
  if (run->plugin.receiverClass.runReturnsAtOnce) {
    run->result &= 0xFF;  // a jboolean
    if (run->result && run->exception.empty()) WaitForSingleObject(receiverClosed, INFINITE);
  }
  return 0;
}

// A DLL of the other width fails with the same error as a damaged file: that case in plain words.
std::string pluginLoadFailure(const std::string& plugin, DWORD error) {
  const auto file = monitor::findLibraryFile(plugin);
  const auto mismatch =
      file ? monitor::pluginOfOtherMachine(plugin, file->kind, monitor::kMonitorMachine) : std::nullopt;
  return mismatch ? *mismatch : say(Msg::CannotLoad, {plugin, std::to_string(error)});
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Plays durations (µs) into the line as edges, then closes the receiver once it has had time
// to finish the last burst.
void scheduleReplay(VirtualSerialLine& line, const std::vector<int64_t>& durations) {
  int64_t t = line.now() + VirtualSerialLine::ms(50);
  line.edgeAt(t);
  for (int64_t duration : durations) line.edgeAt(t += VirtualSerialLine::us(static_cast<double>(duration)));
  line.at(t + VirtualSerialLine::ms(500), [] {
    const HANDLE closing = startClosing(0);
    WaitForSingleObject(closing, INFINITE);
    CloseHandle(closing);
  });
}

}  // namespace

int main(int argc, char** argv) {
  monitor::chooseLanguageFor(argc, argv);
  std::string error;
  const auto options = monitor::parseMonitorOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) return fail(error + "\n\n" + monitor::monitorUsage());
  if (options->help) {
    monitor::writeOut(monitor::monitorUsage());
    return 0;
  }
  if (options->listCards) return monitor::listCards();
  if (options->probeCard) return monitor::probeCard(static_cast<uint32_t>(*options->probeCard));
  if (options->card) return monitor::pollCard(static_cast<uint32_t>(*options->card), *options);

  if (options->check && options->plugin.empty()) return monitor::runCheckMode(*options, monitor::CheckTarget{});

  Plugin plugin{LoadLibraryA(options->plugin.c_str()), {}};
  if (plugin.module == nullptr) return fail(pluginLoadFailure(options->plugin, GetLastError()));
  const auto recognised = monitor::recogniseReceiverClass(
      kavrel::kNativeNamesOfThisBuild, [&](const std::string& name) { return GetProcAddress(plugin.module, name.c_str()) != nullptr; });
  if (!recognised) return fail(say(Msg::NotAPlugin, {options->plugin}));
  plugin.receiverClass = *recognised;

  jnihost::JniHost jni;
  jni.keepCalls(false);  // events are printed, not kept: the monitor may run for hours
  host = &jni;
  // Both forms of putEvent, so that either kind of IgorPlug plug-in finds the one it looks for.
  receiver = jni.newReceiver(jnihost::PutEventForms::Both);
  JNIEnv* env = jni.env();
  receiverClosed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A close that does not end the loop is no close to the monitor: Ctrl+C ends the process, as for
  // a plug-in without one.
  const bool closes = !plugin.receiverClass.closeNative.empty() && plugin.receiverClass.closeEndsRun;
  closeNative = !closes
                    ? nullptr
                    : reinterpret_cast<Close>(plugin.native(plugin.receiverClass.closeNative, 8));
  const std::string& className = plugin.receiverClass.name;

  if (options->check) {
    if (!plugin.receiverClass.timesEdges)
      return fail(say(Msg::CheckNeedsLinePlugin, {options->plugin, className}));
    if (className == "Vanta") return monitor::runCheckMode(*options, monitor::vantaTarget(options->plugin));
    const auto run = reinterpret_cast<monitor::PortRunNative>(plugin.native("nativeRun", 12));
    const uint32_t mask = monitor::watchedEventMask(plugin.module, jni, receiver, run, closeNative);
    return monitor::runCheckMode(*options, monitor::edgeLineTarget(options->plugin, mask));
  }

  const bool codesInArrays = plugin.receiverClass.codesInArrays;
  // The application always sets both before it runs a receiver, so for the classes that wait for
  // that the monitor sets them too, to the values they report.
  const bool setsAlways = plugin.receiverClass.setsPacingFirst;
  auto setting = [&](const char* getter, const std::optional<int32_t>& option) -> std::optional<int32_t> {
    if (option || !setsAlways) return option;
    return reinterpret_cast<IntGetter>(plugin.native(getter, 8))(env, receiver);
  };
  if (const auto frequency = setting("nativeGetCallbackFrequency", options->callbackFrequency))
    reinterpret_cast<IntSetter>(plugin.native("nativeSetCallbackFrequency", 12))(env, receiver, *frequency);
  if (const auto gap = setting("nativeGetRepeatGap", options->repeatGap))
    reinterpret_cast<IntSetter>(plugin.native("nativeSetRepeatGap", 12))(env, receiver, *gap);

  std::unique_ptr<VirtualSerialLine> line;
  std::string port = options->port.value_or("");
  if (options->replay) {
    if (!plugin.receiverClass.timesEdges) return fail(say(Msg::ReplayNeedsLinePlugin));
    std::string text;
    if (!readFile(*options->replay, text)) return fail(say(Msg::CannotRead, {*options->replay}));
    const auto durations = monitor::parseMode2(text, error);
    if (!durations) return fail(*options->replay + ": " + error);
    if (port.empty()) port = "COM1";
    line = std::make_unique<VirtualSerialLine>(plugin.module);
    // Under both names, so the port answers whichever form the plug-in opens it by.
    line->addPort(port, VirtualSerialLine::kLoopBack);
    line->addPort("\\\\.\\" + port, VirtualSerialLine::kLoopBack);
    scheduleReplay(*line, *durations);
    jni.setClock([&line] { return line->now(); });
  } else {
    jni.setClock(&counterNow);
    if (port.empty() && plugin.receiverClass.findsDevice) {
      auto find = reinterpret_cast<FindDevice>(plugin.native("nativeFindDevice", 12));
      monitor::writeError(say(Msg::LookingForReceiver) + "\n");
      jstring found = find(env, receiver, options->hint ? jni.newString(*options->hint) : nullptr);
      if (found == nullptr) return fail(say(Msg::NoReceiverFound));
      port = jni.text(found);
    }
    if (port.empty() && plugin.receiverClass.runTakesPort) return fail(say(Msg::NamePort));
  }

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const int64_t ticksPerSecond = line ? VirtualSerialLine::kTicksPerSecond : frequency.QuadPart;
  const int64_t startTicks = line ? line->now() : counterNow();
  const bool mode2 = options->mode2;
  int64_t previousDelivery = startTicks;
  jni.setPutEventAnswer([=, &previousDelivery](const jnihost::PutEventCall& call) {
    const double seconds = static_cast<double>(call.clock - startTicks) / static_cast<double>(ticksPerSecond);
    const int64_t sincePrevious = (call.clock - previousDelivery) * 1'000'000 / ticksPerSecond;
    previousDelivery = call.clock;
    std::string text;
    if (mode2)
      text = call.arrayForm ? monitor::spaceBeforeTrain(sincePrevious, call.train) + monitor::trainAsMode2(call.train)
                            : "# code " + std::to_string(call.code) + "\n";
    else if (call.arrayForm && !(codesInArrays && call.train.size() == 1))
      text = monitor::describeTrain(seconds, call.repeat, call.train, monitor::trainVerdict(call.train)) + "\n";
    else
      text = monitor::describeCode(seconds, call.repeat, call.arrayForm ? call.train[0] : call.code) + "\n";
    monitor::writeOut(text);
    return 0;
  });

  const jint frequencySetting = reinterpret_cast<IntGetter>(plugin.native("nativeGetCallbackFrequency", 8))(env, receiver);
  const jint gapSetting = reinterpret_cast<IntGetter>(plugin.native("nativeGetRepeatGap", 8))(env, receiver);
  const std::string how = line ? " " + say(Msg::ReplayingFile, {*options->replay})
                               : closeNative ? " " + say(Msg::PressCtrlCToStop) : "";
  const std::string frequencyText = std::to_string(frequencySetting);
  const std::string gapText = std::to_string(gapSetting);
  const std::string running =
      port.empty() ? say(Msg::Running, {options->plugin, className, frequencyText, gapText})
                   : say(Msg::RunningOnPort, {options->plugin, className, port, frequencyText, gapText});
  monitor::writeError(running + how + "\n");
  SetConsoleCtrlHandler(&onConsoleControl, TRUE);
  if (options->seconds && !line) {
    if (closeNative == nullptr) return fail(say(Msg::SecondsNeedsStoppable));
    CloseHandle(startClosing(static_cast<DWORD>(*options->seconds) * 1000));
  }

  // nativeRun runs on a thread of its own that ends when it returns, as a Java thread would: the
  // close of the tuner-card plug-ins returns only once the thread that ran the receiver has ended.
  ReceiverRun run{plugin, plugin.receiverClass.runTakesPort ? jni.newString(port) : nullptr, 0, {}};
  HANDLE runner = CreateThread(nullptr, 0, &runReceiver, &run, 0, nullptr);
  if (runner == nullptr) return fail(say(Msg::NoReceiverThread));
  WaitForSingleObject(runner, INFINITE);
  CloseHandle(runner);
  const jint result = run.result;
  if (!run.exception.empty()) return fail(say(Msg::PluginRaised, {run.exception}));
  if (mode2) {
    // The quiet after the last train, so that a decoder reading the text sees that train end.
    const int64_t now = line ? line->now() : counterNow();
    monitor::writeOut("space " + std::to_string((now - previousDelivery) * 1'000'000 / ticksPerSecond) + "\n");
  }
  monitor::writeError(say(Msg::ReceiverStopped, {std::to_string(result)}) + "\n");
  return 0;
}
