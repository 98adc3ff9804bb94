// tandem2-latency: how long after a Tandem2 receiver's end byte is written tandem2.dll calls
// putEvent, under Wine over a pseudo-terminal; and, as the floor, how long the same byte takes to
// come out of the 1 ms reads that tandem2 makes, read by this program itself.
//   tandem2-latency PLUGIN_PORT SEND_PORT BURSTS
// SEND_PORT's bytes are relayed into PLUGIN_PORT (bench-ports --relay). This program writes every
// end byte itself and takes both times from its own performance counter, so no second clock has
// to be matched to Wine's: the relay's own delay is in both figures, floor and tandem2 alike.
// Prints "latency|floor|COUNT|MEDIAN_US|P99_US|LOST" and the same for "tandem2".
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "jni_host.h"
#include "latency_summary.h"
#include "line_settings.h"
#include "performance_counter.h"
#include "plugin_library.h"

namespace {

// A short key press: pulse and space periods on the 14400 Hz clock, pulses with the level bit
// set (10, 5, 20, 42, 7 units), then the byte that ends a burst (62 ticks of the 3600 Hz clock).
const uint8_t kPeriods[] = {0x19, 0x0C, 0x31, 0x64, 0x11};
constexpr uint8_t kEndByte = 0xFC;
// Time for the periods to be read before the end byte goes, so only the end byte is timed.
constexpr DWORD kPeriodsReadMs = 20;
constexpr DWORD kDeliveryLimitMs = 2000;
constexpr int kWarmUpBursts = 15;

HANDLE openPort(const std::string& name, DWORD access) {
  return CreateFileA(("\\\\.\\" + name).c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

bool writeBytes(HANDLE port, const uint8_t* bytes, DWORD size) {
  DWORD written = 0;
  return WriteFile(port, bytes, size, &written, nullptr) && written == size;
}

// What the test side of one burst shares: the periods, a pause, then the timed end byte.
// arrived is set by whoever sees the end byte come out, with the counter then in *arrivedAt.
struct Bursts {
  HANDLE send;
  HANDLE arrived = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  volatile int64_t arrivedAt = 0;

  // The latencies of count bursts; lost counts those that never came out.
  std::vector<int64_t> play(int count, int* lost) {
    std::vector<int64_t> latencies;
    for (int i = 0; i < count; ++i) {
      writeBytes(send, kPeriods, sizeof kPeriods);
      Sleep(kPeriodsReadMs);
      ResetEvent(arrived);
      const int64_t sent = benchcounter::now();
      writeBytes(send, &kEndByte, 1);
      if (WaitForSingleObject(arrived, kDeliveryLimitMs) == WAIT_OBJECT_0)
        latencies.push_back(arrivedAt - sent);
      else
        ++*lost;
    }
    return latencies;
  }
};

struct FloorReader {
  HANDLE port;
  Bursts* bursts;
  volatile LONG stop = 0;
};

DWORD WINAPI readAsTandem2Does(void* context) {
  auto* reader = static_cast<FloorReader*>(context);
  while (!reader->stop) {
    uint8_t byte = 0;
    DWORD read = 0;
    if (!ReadFile(reader->port, &byte, 1, &read, nullptr)) break;
    if (read == 1 && byte == kEndByte) {
      reader->bursts->arrivedAt = benchcounter::now();
      SetEvent(reader->bursts->arrived);
    }
  }
  return 0;
}

void report(const char* what, const std::vector<int64_t>& latencies, int lost) {
  const benchfigures::LatencySummary s = benchfigures::summariseLatencies(latencies, benchcounter::ticksPerSecond());
  std::printf("latency|%s|%zu|%.0f|%.0f|%d\n", what, s.count, s.medianUs, s.p99Us, lost);
  std::fflush(stdout);
}

jnihost::JniHost* host;
jobject receiver;
jstring pluginPortName;
Bursts* deliveries;

DWORD WINAPI runTandem2(void* context) {
  auto* dll = static_cast<wine_tests::PluginLibrary*>(context);
  const auto run = dll->native<wine_tests::PortRun>("Tandem2", "nativeRun", 12);
  return static_cast<DWORD>(run(host->env(), receiver, pluginPortName));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: tandem2-latency PLUGIN_PORT SEND_PORT BURSTS\n", stderr);
    return 2;
  }
  const std::string pluginPort = argv[1];
  const int count = std::atoi(argv[3]);
  Bursts bursts{openPort(argv[2], GENERIC_READ | GENERIC_WRITE)};
  if (bursts.send == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "tandem2-latency: cannot open %s (error %lu)\n", argv[2], GetLastError());
    return 1;
  }

  // The floor: the same end byte read by the same kind of 1 ms reads, with nothing else done.
  FloorReader reader{openPort(pluginPort, GENERIC_READ | GENERIC_WRITE), &bursts};
  if (reader.port == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "tandem2-latency: cannot open %s (error %lu)\n", pluginPort.c_str(), GetLastError());
    return 1;
  }
  kavrel::applyTandem2Line(reader.port, kavrel::ParityCheck::AsPortHasIt);
  kavrel::applyTandem2Line(bursts.send, kavrel::ParityCheck::AsPortHasIt);
  const HANDLE readerThread = CreateThread(nullptr, 0, &readAsTandem2Does, &reader, 0, nullptr);
  int lost = 0;
  const std::vector<int64_t> floor = bursts.play(count, &lost);
  reader.stop = 1;
  WaitForSingleObject(readerThread, INFINITE);
  CloseHandle(readerThread);
  CloseHandle(reader.port);
  report("floor", floor, lost);

  // tandem2 itself, every burst delivered (no pacing) and timed at putEvent.
  jnihost::JniHost jni;
  host = &jni;
  jni.keepCalls(false);
  jni.setClock(&benchcounter::now);
  deliveries = &bursts;
  jni.setPutEventAnswer([](const jnihost::PutEventCall& call) {
    deliveries->arrivedAt = call.clock;
    SetEvent(deliveries->arrived);
    return 0;
  });
  receiver = jni.newReceiver(jnihost::PutEventForms::Array);
  wine_tests::PluginLibrary dll("tandem2.dll");
  dll.native<wine_tests::IntSetter>("Tandem2", "nativeSetCallbackFrequency", 12)(jni.env(), receiver, 0);
  pluginPortName = jni.newString(pluginPort);
  const HANDLE runner = CreateThread(nullptr, 0, &runTandem2, &dll, 0, nullptr);
  // Bursts until the first is delivered: then tandem2 has the port open and reads.
  bool reading = false;
  for (int i = 0; i < kWarmUpBursts && !reading; ++i) {
    int warmUpLost = 0;
    reading = !bursts.play(1, &warmUpLost).empty();
  }
  lost = 0;
  const std::vector<int64_t> latencies = reading ? bursts.play(count, &lost) : std::vector<int64_t>{};
  report("tandem2", latencies, reading ? lost : count);
  dll.native<wine_tests::VoidNative>("Tandem2", "nativeCloseDevice", 8)(jni.env(), receiver);
  WaitForSingleObject(runner, 5000);
  CloseHandle(bursts.send);
  // tandem2's loop may still be in a read; the process ends with it, as the application's would.
  TerminateProcess(GetCurrentProcess(), 0);
}
