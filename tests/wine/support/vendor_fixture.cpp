// The stand-in libraries' folders, a virtual clock, nativeRun on its own thread, and the
// load that fails without a maker's library.
#include "vendor_fixture.h"

#include <gtest/gtest.h>

#include "plugin_library.h"

namespace wine_tests {
namespace {

VirtualClock* activeClock = nullptr;
int64_t clockNow = VirtualClock::kStart;
constexpr DWORD kRunEndedByClock = 0xC10C;

}  // namespace

std::string standinFolder(const std::string& variant) { return testFolder("vendor\\" + variant); }

std::string sixteenBitSystemFolder() { return windowsFolder() + "\\System"; }

std::string pluginBesideStandin(const std::string& pluginFile, const char* standinFile) {
  const std::string folder = testFolder(pluginFile.substr(0, pluginFile.find('.')) + "-folder");
  // The folder may remain from an earlier run: a failure to create it is ignored, and the copies
  // below overwrite what is there.
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const std::string& source : {distPath(pluginFile), standinFolder("full") + "\\" + standinFile}) {
    const std::string copy = folder + source.substr(source.find_last_of('\\'));
    EXPECT_TRUE(CopyFileA(source.c_str(), copy.c_str(), FALSE)) << source << ": error " << GetLastError();
  }
  return folder;
}

VirtualClock::VirtualClock(HMODULE plugin) {
  clockNow = kStart;
  activeClock = this;
  patch_.replace(plugin, "QueryPerformanceCounter", reinterpret_cast<void*>(&queryCounter));
  patch_.replace(plugin, "QueryPerformanceFrequency", reinterpret_cast<void*>(&queryFrequency));
  patch_.replace(plugin, "Sleep", reinterpret_cast<void*>(&sleep));
}

VirtualClock::~VirtualClock() {
  // The imports go back first, because sleep dereferences activeClock.
  patch_.restore();
  activeClock = nullptr;
}

int64_t VirtualClock::now() { return clockNow; }

void VirtualClock::advance(int32_t milliseconds) { clockNow += ms(milliseconds); }

BOOL WINAPI VirtualClock::queryCounter(LARGE_INTEGER* value) {
  value->QuadPart = clockNow;
  return TRUE;
}

BOOL WINAPI VirtualClock::queryFrequency(LARGE_INTEGER* value) {
  value->QuadPart = kTicksPerSecond;
  return TRUE;
}

void WINAPI VirtualClock::sleep(DWORD milliseconds) {
  if (activeClock->keepPauses) activeClock->pauses_.push_back(milliseconds);
  // Time moves before the checks, so endRunWhen already sees the end of this pause; a pause of 50
  // ms adds 500,000 ticks.
  clockNow += ms(milliseconds);
  // The default limit equals kStart, 36,000,000,000 ticks or one hour at 10 MHz; a run ends once
  // it has passed more than that. ExitThread does not return, so the plug-in's code after the
  // pause never runs.
  if ((activeClock->endRunWhen && activeClock->endRunWhen()) || clockNow - kStart > activeClock->limit)
    ExitThread(kRunEndedByClock);
}

bool runOnThread(jnihost::JniHost& host, jint(JNICALL* run)(JNIEnv*, jobject), jobject receiver, DWORD* threadId,
                 bool* returned) {
  struct Job {
    jnihost::JniHost& host;
    jint(JNICALL* run)(JNIEnv*, jobject);
    jobject receiver;
  } job{host, run, receiver};
  struct Body {
    static DWORD WINAPI start(void* p) {
      Job& j = *static_cast<Job*>(p);
      // The environment is fetched here, on the new thread, because a JNIEnv is valid only on its
      // own thread.
      j.run(j.host.env(), j.receiver);
      return 0;
    }
  };
  DWORD id = 0;
  const HANDLE thread = CreateThread(nullptr, 0, &Body::start, &job, 0, &id);
  if (!thread) return false;
  const bool ended = WaitForSingleObject(thread, 20'000) == WAIT_OBJECT_0;
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  if (threadId) *threadId = id;
  // The exit code is 0 only when start reached its end; a thread ended inside a pause still counts
  // as ended, but not as returned.
  if (returned) *returned = ended && code == 0;
  return ended;
}

void expectLoadRefusedWithoutItsLibrary(const std::string& plugin) {
  const HMODULE module = LoadLibraryA(distPath(plugin).c_str());
  // The error is read at once, before the checks make calls that could replace it.
  const DWORD error = GetLastError();
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  if (module) FreeLibrary(module);
}

}  // namespace wine_tests
