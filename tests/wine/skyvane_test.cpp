// skyvane.dll from dist/ under Wine, with the btfunc.dll stand-in as the Bluetooth stack and
// pseudo-terminals behind COM51 and COM52 playing the remote device's bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "btfunc_standin.h"
#include "child_output.h"
#include "import_patch.h"
#include "jni_host.h"
#include "play_script.h"
#include "plugin_expectations.h"
#include "plugin_library.h"
#include "resource_snapshot.h"
#include "stdout_capture.h"
#include "test_folders.h"
#include "wait_for.h"

namespace {

using tandem2device::PlayStep;
using Steps = std::vector<PlayStep>;
using BoolRun = jboolean(JNICALL*)(JNIEnv*, jobject);

const char kClass[] = "Skyvane";

using wine_tests::waitFor;

std::string portPath(int port) { return "\\\\.\\COM" + std::to_string(port); }

// What the remote device behind port sends, beginning about 300 ms from now.
void script(int port, const Steps& steps) {
  HANDLE line = CreateFileA(portPath(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(line, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  PurgeComm(line, PURGE_RXCLEAR);
  const std::vector<uint8_t> encoded = tandem2device::encodeScript(steps);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(line, encoded.data(), static_cast<DWORD>(encoded.size()), &written, nullptr));
  CloseHandle(line);
}

void purge(int port) {
  HANDLE line = CreateFileA(portPath(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(line, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  PurgeComm(line, PURGE_RXCLEAR);
  CloseHandle(line);
}

DWORD lineBaudRate(int port, DWORD setTo = 0) {
  HANDLE line = CreateFileA(portPath(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(line, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(line, &dcb);
  if (setTo) {
    dcb.BaudRate = setTo;
    SetCommState(line, &dcb);
  }
  CloseHandle(line);
  return dcb.BaudRate;
}

// The port opens and closes skyvane makes, each with the global references alive at that moment.
struct PortEvent {
  std::string what;  // "open \\.\COM51", "refused \\.\COM51", "close \\.\COM51"
  int globalRefs;
};
std::mutex eventsLock;
std::vector<PortEvent> portEvents;
std::vector<std::pair<HANDLE, std::string>> openPorts;
int refusals = 0;  // opens still to refuse as a busy port would
jnihost::JniHost* currentHost = nullptr;

void record(const std::string& what) { portEvents.push_back({what, currentHost->liveGlobalRefs()}); }

HANDLE WINAPI recordingCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                   DWORD disposition, DWORD flags, HANDLE templateFile) {
  std::lock_guard<std::mutex> lock(eventsLock);
  if (refusals > 0) {
    --refusals;
    record(std::string("refused ") + name);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = CreateFileA(name, access, share, security, disposition, flags, templateFile);
  if (h != INVALID_HANDLE_VALUE) {
    openPorts.emplace_back(h, name);
    record(std::string("open ") + name);
  }
  return h;
}

BOOL WINAPI recordingCloseHandle(HANDLE h) {
  {
    std::lock_guard<std::mutex> lock(eventsLock);
    for (auto it = openPorts.begin(); it != openPorts.end(); ++it)
      if (it->first == h) {
        record("close " + it->second);
        openPorts.erase(it);
        break;
      }
  }
  return CloseHandle(h);
}

// How long a close may take before it counts as hung: far above the reader's grace for a cancelled
// read and what a slow emulated machine adds to it, far below the run's own time-out.
constexpr DWORD kHangBoundMs = 20000;

// A step that may hang, run on a thread of its own. One still running after kHangBoundMs ends the
// process as failed: what hangs holds the plug-in's locks, so no later test could run.
class BoundedStep {
 public:
  BoundedStep(const char* what, std::function<void()> step)
      : what_(what), step_(std::move(step)), thread_(CreateThread(nullptr, 0, &BoundedStep::body, this, 0, nullptr)) {
    if (thread_ == nullptr) ADD_FAILURE() << "no thread for " << what_ << ": error " << GetLastError();
  }
  ~BoundedStep() { awaitReturn(); }
  BoundedStep(const BoundedStep&) = delete;
  BoundedStep& operator=(const BoundedStep&) = delete;

  void awaitReturn() {
    if (thread_ == nullptr) return;
    if (WaitForSingleObject(thread_, kHangBoundMs) != WAIT_OBJECT_0) {
      std::fprintf(stderr, "FAILED: %s has not returned after %lu ms: it hangs\n", what_,
                   static_cast<unsigned long>(kHangBoundMs));
      std::fflush(stderr);
      TerminateProcess(GetCurrentProcess(), 1);
    }
    CloseHandle(thread_);
    thread_ = nullptr;
  }

 private:
  static DWORD WINAPI body(void* self) {
    static_cast<BoundedStep*>(self)->step_();
    return 0;
  }
  const char* what_;
  std::function<void()> step_;
  HANDLE thread_;
};

// A port whose driver ignores cancel and completes a pending read only after its handle has
// closed, a little later: skyvane's reads go to it through ReadFile, CancelIo and CloseHandle.
class StubbornPort {
 public:
  StubbornPort(serialline::ImportPatch& patch, HMODULE dll) {
    active = this;
    EXPECT_NE(patch.replace(dll, "ReadFile", reinterpret_cast<void*>(&read)), nullptr);
    EXPECT_NE(patch.replace(dll, "CancelIo", reinterpret_cast<void*>(&cancel)), nullptr);
    nextClose_ = reinterpret_cast<decltype(nextClose_)>(patch.replace(dll, "CloseHandle", reinterpret_cast<void*>(&close)));
    EXPECT_NE(nextClose_, nullptr);
  }
  ~StubbornPort() {
    if (completer_) {
      EXPECT_EQ(WaitForSingleObject(completer_, kHangBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
      CloseHandle(completer_);
    }
    active = nullptr;
  }

  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
  }
  int reads() {
    std::lock_guard<std::mutex> hold(lock_);
    return reads_;
  }

 private:
  static constexpr DWORD kLateCompletionMs = 200;
  static constexpr ULONG_PTR kStatusCancelled = 0xC0000120;
  static StubbornPort* active;

  static BOOL WINAPI read(HANDLE port, LPVOID, DWORD, LPDWORD, LPOVERLAPPED request) {
    StubbornPort& p = *active;
    std::lock_guard<std::mutex> hold(p.lock_);
    p.calls_.push_back(p.request_ ? "read while one is pending" : "read");
    ++p.reads_;
    p.port_ = port;
    p.request_ = request;
    p.event_ = request->hEvent;
    request->Internal = STATUS_PENDING;
    ResetEvent(request->hEvent);
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }
  static BOOL WINAPI cancel(HANDLE) {
    std::lock_guard<std::mutex> hold(active->lock_);
    active->calls_.push_back("cancel");
    return TRUE;
  }
  static BOOL WINAPI close(HANDLE h) {
    StubbornPort& p = *active;
    {
      std::lock_guard<std::mutex> hold(p.lock_);
      if (h == p.port_) {
        p.calls_.push_back("close port");
        p.port_ = nullptr;
        p.closedPort_ = h;
        if (p.request_) p.completer_ = CreateThread(nullptr, 0, &completeLate, &p, 0, nullptr);
      } else if (h == p.closedPort_) {
        p.calls_.push_back("close port again");
      } else if (h == p.event_) {
        p.calls_.push_back(p.request_ ? "close event while the read is pending" : "close event");
        p.event_ = nullptr;
      }
    }
    return p.nextClose_(h);
  }
  // Writes the completion as the system would, unless the reader has let go of the request.
  static DWORD WINAPI completeLate(void* self) {
    Sleep(kLateCompletionMs);
    StubbornPort& p = *static_cast<StubbornPort*>(self);
    std::lock_guard<std::mutex> hold(p.lock_);
    if (p.event_ == nullptr) return 0;
    p.request_->InternalHigh = 0;
    p.request_->Internal = kStatusCancelled;
    SetEvent(p.event_);
    p.request_ = nullptr;
    p.calls_.push_back("read completed");
    return 0;
  }

  std::mutex lock_;
  std::vector<std::string> calls_;
  int reads_ = 0;
  HANDLE port_ = nullptr;
  HANDLE closedPort_ = nullptr;
  OVERLAPPED* request_ = nullptr;  // the pending read's
  HANDLE event_ = nullptr;
  HANDLE completer_ = nullptr;
  decltype(&CloseHandle) nextClose_ = nullptr;
};
StubbornPort* StubbornPort::active = nullptr;

class SkyvaneTest : public ::testing::Test {
 protected:
  SkyvaneTest() : dll("skyvane.dll") {
    StandIn_Reset();
    currentHost = &host;
    portEvents.clear();
    openPorts.clear();
    refusals = 0;
    patch.replace(dll.module(), "CreateFileA", reinterpret_cast<void*>(&recordingCreateFileA));
    patch.replace(dll.module(), "CloseHandle", reinterpret_cast<void*>(&recordingCloseHandle));
    receiver = host.newReceiver(jnihost::PutEventForms::Code);
    run = dll.native<BoolRun>(kClass, "nativeRun", 8);
    close = dll.native<wine_tests::VoidNative>(kClass, "nativeCloseDevice", 8);
    for (int port : {51, 52}) purge(port);  // what an earlier test's device sent after its reader ended
    // Standard output, where skyvane writes its diagnostic lines, goes into a file for the test.
    capture = std::make_unique<wine_tests::StdoutCapture>();
  }

  // What skyvane wrote so far.
  std::string output() const { return capture ? capture->text() : std::string(); }
  void TearDown() override {
    const std::string text = output();
    capture.reset();
    if (HasFailure()) std::fprintf(stderr, "skyvane wrote:\n%s\n", text.c_str());
  }

  std::vector<int32_t> codes() const {
    std::vector<int32_t> c;
    for (const auto& call : host.calls()) c.push_back(call.code);
    return c;
  }
  std::vector<std::string> events() {
    std::lock_guard<std::mutex> lock(eventsLock);
    std::vector<std::string> e;
    for (const PortEvent& p : portEvents) e.push_back(p.what);
    return e;
  }
  bool readerGone() { return waitFor([&] { return host.attachedThreads() == 0; }); }

  jnihost::JniHost host;
  wine_tests::PluginLibrary dll;
  serialline::ImportPatch patch;
  jobject receiver;
  BoolRun run;
  wine_tests::VoidNative close;
  std::unique_ptr<wine_tests::StdoutCapture> capture;
};

TEST_F(SkyvaneTest, SettingsAreStoredForTheGettersOnly) {
  wine_tests::expectSettingsNatives(dll, kClass, host, receiver);
}

TEST_F(SkyvaneTest, RegistrationStatusDecidesTheResultAndTheLine) {
  const struct {
    DWORD status;
    bool result;
    const char* line;
  } cases[] = {
      {1, true, "Register callback succeeds.\n"},
      {0, false, "if the function fails for other reasons.\n"},
      {2, false, "System error(s) occurs.\n"},
      {3, false, "Bluetooth is not started.\n"},
      {9, false, "Register callback: parameter(s) is (/are) not correct\n"},
      {7, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("status " + std::to_string(c.status));
    StandIn_Reset();
    StandIn_SetRegisterStatus(c.status);
    const size_t before = output().size();
    EXPECT_EQ(run(host.env(), receiver), c.result ? JNI_TRUE : JNI_FALSE);
    EXPECT_EQ(output().substr(before), c.line);
    EXPECT_EQ(StandIn_RegisteredEvent(), 3);
    // A failed registration keeps the library and the reference until nativeCloseDevice.
    EXPECT_EQ(host.liveGlobalRefs(), 1);
    close(host.env(), receiver);
    EXPECT_EQ(host.liveGlobalRefs(), 0);
    EXPECT_EQ(StandIn_Calls("BT_InitializeLibrary"), 1);
    EXPECT_EQ(StandIn_Calls("BT_UninitializeLibrary"), 1);
  }
  EXPECT_EQ(host.liveLocalRefs(), 0);
}

TEST_F(SkyvaneTest, FailedInitialisationRegistersNothingAndHoldsNoReference) {
  StandIn_SetInitResult(FALSE);
  EXPECT_EQ(run(host.env(), receiver), JNI_FALSE);
  EXPECT_EQ(output(), "BT_InitializeLibrary() failed!\n");
  EXPECT_EQ(StandIn_Calls("BT_RegisterCallback"), 0);
  EXPECT_EQ(host.liveGlobalRefs(), 0);
  EXPECT_FALSE(StandIn_Connect(1, 51)) << "no callback may be registered";
}

TEST_F(SkyvaneTest, WithoutCodePutEventTheStackIsNotTouched) {
  jobject arrayOnly = host.newReceiver(jnihost::PutEventForms::Array);
  EXPECT_EQ(run(host.env(), arrayOnly), JNI_FALSE);
  EXPECT_EQ(host.pendingException(host.env()), "java/lang/NoSuchMethodError");
  host.env()->ExceptionClear();
  EXPECT_EQ(StandIn_Calls("BT_InitializeLibrary"), 0);
  EXPECT_EQ(host.liveGlobalRefs(), 0);
  EXPECT_EQ(output(), "");
}

TEST_F(SkyvaneTest, EveryNonZeroByteArrivesSignedOnTheReadersOwnAttachedThread) {
  wine_tests::IntSetter setFrequency = dll.native<wine_tests::IntSetter>(kClass, "nativeSetCallbackFrequency", 12);
  setFrequency(host.env(), receiver, 1000);  // no pacing: bytes 10 ms apart both arrive
  host.setPutEventAnswer([](const jnihost::PutEventCall&) { return -1; });
  lineBaudRate(51, CBR_9600);
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  script(51, {{0, 0x31}, {20, 0x00}, {20, 0xFF}, {20, 0x05}, {10, 0x06}});
  ASSERT_TRUE(StandIn_Connect(0x1234, 51));
  ASSERT_TRUE(waitFor([&] { return host.calls().size() >= 4; })) << host.calls().size() << " calls";
  Sleep(100);
  EXPECT_EQ(codes(), (std::vector<int32_t>{49, -1, 5, 6}));
  const DWORD testThread = GetCurrentThreadId();
  for (const auto& call : host.calls()) {
    EXPECT_FALSE(call.arrayForm);
    EXPECT_FALSE(call.repeat);
    EXPECT_NE(call.thread, testThread);
    EXPECT_EQ(call.thread, host.calls()[0].thread);
    EXPECT_TRUE(call.attachedThread);
    EXPECT_NE(call.env, host.env());
  }
  close(host.env(), receiver);
  EXPECT_EQ(host.attachedThreads(), 0) << "the reader detaches before nativeCloseDevice returns";
  EXPECT_EQ(host.liveGlobalRefs(), 0);
  EXPECT_EQ(StandIn_ConnectInfoMisuses(), 0);
  EXPECT_EQ(lineBaudRate(51), static_cast<DWORD>(CBR_115200));
  EXPECT_EQ(output(),
            "Register callback succeeds.\nSTATUS_INCOMING_CONNECT\ncreate file error: 0\n signal 49\nsignal -1\n"
            "signal 5\nsignal 6\n");

  // Nothing after the close: the port is shut and bytes sent now reach no one.
  script(51, {{0, 0x41}});
  Sleep(600);
  EXPECT_EQ(host.calls().size(), 4u);
}

TEST_F(SkyvaneTest, AnExceptionFromPutEventIsClearedBeforeTheReaderReadsOnOrDetaches) {
  host.setPutEventThrows([](const jnihost::PutEventCall&) { return std::string("java/lang/RuntimeException"); });
  lineBaudRate(51, CBR_9600);
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  script(51, {{0, 0x05}, {20, 0x06}});
  ASSERT_TRUE(StandIn_Connect(0x1234, 51));
  ASSERT_TRUE(waitFor([&] { return host.calls().size() >= 2; })) << host.calls().size() << " calls";
  close(host.env(), receiver);
  EXPECT_EQ(codes(), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(host.exceptionsDescribed(), 2);
  EXPECT_EQ(host.attachedThreads(), 0) << "the reader detached, which it may not do with an exception pending";
}

TEST_F(SkyvaneTest, SoakGivesBackEveryReferenceHandleAndByte) {
  wine_tests::SoakCounter soak(host, wine_tests::kSoakEvents);
  lineBaudRate(51, CBR_9600);
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  script(51, Steps(wine_tests::kSoakEvents, PlayStep{0, 0x05}));
  ASSERT_TRUE(StandIn_Connect(0x1234, 51));
  EXPECT_TRUE(waitFor([&] { return soak.calls() >= wine_tests::kSoakEvents; }, 120000)) << soak.calls() << " calls";
  close(host.env(), receiver);
  soak.expectNothingKept();
}

TEST_F(SkyvaneTest, CloseWakesAWaitingReaderAndShutsThePortBeforeReleasingTheReference) {
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  ASSERT_TRUE(StandIn_Connect(7, 51));
  ASSERT_TRUE(waitFor([&] { return events().size() == 1; }));
  Sleep(200);  // the reader now waits for a byte that never comes
  const auto start = std::chrono::steady_clock::now();
  close(host.env(), receiver);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(host.attachedThreads(), 0);
  EXPECT_EQ(host.liveGlobalRefs(), 0);
  std::lock_guard<std::mutex> lock(eventsLock);
  ASSERT_EQ(portEvents.size(), 2u);
  EXPECT_EQ(portEvents[1].what, "close \\\\.\\COM51");
  EXPECT_EQ(portEvents[1].globalRefs, 1) << "the port must close while the reference is still held";
  EXPECT_EQ(StandIn_Calls("BT_UninitializeLibrary"), 1);
}

TEST_F(SkyvaneTest, AReadThatOnlyTheClosingOfItsPortEndsLetsTheCloseReturn) {
  StubbornPort port(patch, dll.module());
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  ASSERT_TRUE(StandIn_Connect(7, 51));
  ASSERT_TRUE(waitFor([&] { return port.reads() == 1; }));
  BoundedStep("nativeCloseDevice", [&] { close(host.env(), receiver); }).awaitReturn();
  EXPECT_EQ(port.calls(),
            (std::vector<std::string>{"read", "cancel", "close port", "read completed", "close event"}))
      << "the port closes when cancel does not end the read, and the request outlives the read";
  EXPECT_EQ(events(), (std::vector<std::string>{"open \\\\.\\COM51", "close \\\\.\\COM51"}));
  EXPECT_EQ(host.attachedThreads(), 0);
  EXPECT_EQ(host.liveGlobalRefs(), 0);
}

// The stack's uninitialise waits for the callbacks under way, and one is when the close comes:
// the close must leave the callback the lock it needs, and that callback must start no reader.
TEST_F(SkyvaneTest, AConnectionDuringTheCloseNeitherDeadlocksNorStartsAReader) {
  const struct {
    const char* closer;
    bool secondRun;
  } cases[] = {{"nativeCloseDevice", false}, {"a second nativeRun", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closer);
    StandIn_Reset();
    ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
    StandIn_HoldConnectInfo(TRUE);
    BOOL connected = FALSE;
    BoundedStep connecting("the connection callback", [&] { connected = StandIn_Connect(9, 51); });
    EXPECT_TRUE(waitFor([] { return StandIn_Calls("BT_GetConnectInfo") == 1; })) << "the callback is under way";
    jboolean secondRunResult = JNI_FALSE;
    BoundedStep(c.closer, [&] {
      if (c.secondRun)
        secondRunResult = run(host.env(), receiver);
      else
        close(host.env(), receiver);
    }).awaitReturn();
    connecting.awaitReturn();
    EXPECT_TRUE(connected);
    EXPECT_EQ(StandIn_Calls("BT_UninitializeLibrary"), 1);
    EXPECT_EQ(host.attachCount(), 0) << "a reader started after the close had taken the registration";
    EXPECT_EQ(events(), std::vector<std::string>{});
    if (c.secondRun) {
      EXPECT_EQ(secondRunResult, JNI_TRUE);
      EXPECT_EQ(host.liveGlobalRefs(), 1);
      close(host.env(), receiver);
    }
    EXPECT_EQ(host.liveGlobalRefs(), 0);
  }
}

TEST_F(SkyvaneTest, ABusyPortDeliversNothingAndTheNextConnectionWorks) {
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  refusals = 1;
  ASSERT_TRUE(StandIn_Connect(1, 51));
  ASSERT_TRUE(readerGone());
  ASSERT_TRUE(waitFor([&] { return output().find("INVALID_HANDLE_VALUE\n") != std::string::npos; }));
  EXPECT_EQ(output(), "Register callback succeeds.\nSTATUS_INCOMING_CONNECT\ncreate file error: 5\n INVALID_HANDLE_VALUE\n");

  script(51, {{0, 0x22}});
  ASSERT_TRUE(StandIn_Connect(2, 51));
  ASSERT_TRUE(waitFor([&] { return host.calls().size() == 1; }));
  EXPECT_EQ(codes(), std::vector<int32_t>{0x22});
  close(host.env(), receiver);
  EXPECT_EQ(host.attachedThreads(), 0);
  EXPECT_EQ(host.attachCount(), 2);
}

TEST_F(SkyvaneTest, ASecondConnectionEndsTheFirstReaderBeforeItsOwnStarts) {
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  ASSERT_TRUE(StandIn_Connect(1, 51));
  ASSERT_TRUE(waitFor([&] { return events().size() == 1; }));
  Sleep(100);
  script(52, {{0, 0x52}});
  ASSERT_TRUE(StandIn_Connect(2, 52));
  ASSERT_TRUE(waitFor([&] { return host.calls().size() == 1; }));
  EXPECT_EQ(codes(), std::vector<int32_t>{0x52});
  EXPECT_EQ(events(), (std::vector<std::string>{"open \\\\.\\COM51", "close \\\\.\\COM51", "open \\\\.\\COM52"}));
  EXPECT_EQ(host.attachedThreads(), 1);
  close(host.env(), receiver);
  EXPECT_EQ(host.attachedThreads(), 0);
  EXPECT_EQ(host.liveGlobalRefs(), 0);
}

TEST_F(SkyvaneTest, ADisconnectEndsTheReaderAfterItsPendingRead) {
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  ASSERT_TRUE(StandIn_Connect(1, 51));
  ASSERT_TRUE(waitFor([&] { return events().size() == 1; }));
  Sleep(100);
  ASSERT_TRUE(StandIn_Signal(3, 1));
  Sleep(200);
  EXPECT_EQ(host.attachedThreads(), 1) << "the reader is not woken by the disconnect";
  script(51, {{0, 0x33}, {50, 0x34}});
  ASSERT_TRUE(readerGone());
  EXPECT_EQ(codes(), std::vector<int32_t>{0x33}) << "the read pending at the disconnect still delivers";
  EXPECT_NE(output().find("STATUS_INCOMING_DISCONNECT\n"), std::string::npos);
  close(host.env(), receiver);
  EXPECT_EQ(host.liveGlobalRefs(), 0);
  Sleep(200);  // the second byte reaches the line after the reader has gone, for the next test to purge
}

TEST_F(SkyvaneTest, ASecondRunWithoutCloseEndsTheFirstRegistrationAndItsReader) {
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  ASSERT_TRUE(StandIn_Connect(1, 51));
  ASSERT_TRUE(waitFor([&] { return events().size() == 1; }));
  Sleep(100);
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  EXPECT_EQ(host.attachedThreads(), 0);
  EXPECT_EQ(host.liveGlobalRefs(), 1);
  EXPECT_EQ(StandIn_Calls("BT_UninitializeLibrary"), 1);
  EXPECT_EQ(StandIn_Calls("BT_InitializeLibrary"), 2);
  script(51, {{0, 0x44}});
  ASSERT_TRUE(StandIn_Connect(2, 51));
  ASSERT_TRUE(waitFor([&] { return host.calls().size() == 1; }));
  EXPECT_EQ(codes(), std::vector<int32_t>{0x44});
  close(host.env(), receiver);
  EXPECT_EQ(host.liveGlobalRefs(), 0);
  EXPECT_EQ(host.attachedThreads(), 0);
}

TEST_F(SkyvaneTest, CloseWithNoConnectionReleasesAtOnce) {
  ASSERT_EQ(run(host.env(), receiver), JNI_TRUE);
  close(host.env(), receiver);
  EXPECT_EQ(host.liveGlobalRefs(), 0);
  EXPECT_EQ(StandIn_Calls("BT_UninitializeLibrary"), 1);
  EXPECT_FALSE(StandIn_Connect(1, 51)) << "the stack forgets the callback with the library";
}

}  // namespace

namespace {

// kavrel-monitor from dist/ runs skyvane until it is told to stop, although nativeRun returns at
// once; the stand-in stack is found through PATH, as the real one would be.
TEST(SkyvaneMonitor, RunsUntilStoppedAndThenClosesTheDevice) {
  wine_tests::SearchSetting search;
  search.putOnPath(wine_tests::testProgramFolder());

  const auto start = std::chrono::steady_clock::now();
  const wine_tests::ChildOutput monitor = wine_tests::runForOutput(
      "\"" + wine_tests::distPath("kavrel-monitor.exe") + "\" --seconds 1 \"" + wine_tests::distPath("skyvane.dll") + "\"");
  ASSERT_TRUE(monitor.started) << monitor.error;
  const std::string& out = monitor.output;
  EXPECT_NE(monitor.status, static_cast<DWORD>(STILL_ACTIVE)) << "still running after 10 s";
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(monitor.status, 0u) << out;
  EXPECT_NE(out.find("Register callback succeeds."), std::string::npos) << out;
  EXPECT_NE(out.find("The receiver stopped (nativeRun returned 1)."), std::string::npos) << out;
}

}  // namespace
