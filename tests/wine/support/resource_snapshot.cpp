#include "resource_snapshot.h"

#include <gtest/gtest.h>
#include <psapi.h>

namespace wine_tests {
namespace {

// Wine answers GetProcessHandleCount with 0: then each handle value is asked whether it is one.
DWORD handleCount() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return count;
  DWORD flags = 0;
  for (uintptr_t value = 4; value < 0x10000; value += 4)
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  return count;
}

// Wine leaves PrivateUsage at 0: then the committed private pages of the address space are summed.
size_t privateBytes() {
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory) &&
      memory.PrivateUsage != 0)
    return memory.PrivateUsage;
  size_t total = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* address = nullptr; VirtualQuery(address, &region, sizeof region) == sizeof region;) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= address) break;
    address = next;
  }
  return total;
}

}  // namespace

ResourceSnapshot takeSnapshot() { return {handleCount(), privateBytes()}; }

void expectGivenBack(const ResourceSnapshot& before, const ResourceSnapshot& after, size_t slack) {
  EXPECT_EQ(after.handles, before.handles) << "before " << before << ", after " << after;
  EXPECT_LE(after.privateBytes, before.privateBytes + slack) << "before " << before << ", after " << after;
}

std::ostream& operator<<(std::ostream& out, const ResourceSnapshot& s) {
  return out << s.handles << " handles, " << s.privateBytes << " private bytes";
}

SoakCounter::SoakCounter(jnihost::JniHost& host, int last, std::function<void()> atLast)
    : last_(last), atLast_(std::move(atLast)) {
  host.keepCalls(false);
  host.setPutEventAnswer([this](const jnihost::PutEventCall& call) {
    ++calls_;
    if (calls_ == 1) {
      firstRefs_ = call.liveLocalRefs;
      firstSnapshot_ = takeSnapshot();
    }
    if (calls_ == last_) {
      lastRefs_ = call.liveLocalRefs;
      lastSnapshot_ = takeSnapshot();
      atLast_();
    }
    return 0;
  });
}

void SoakCounter::expectNothingKept() const {
  ASSERT_GE(calls_, last_) << "the soak ended early";
  EXPECT_EQ(lastRefs_, firstRefs_) << "local references alive during putEvent";
  expectGivenBack(firstSnapshot_, lastSnapshot_);
}

}  // namespace wine_tests
