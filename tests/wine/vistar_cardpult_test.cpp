// vistar.dll with the real cardpult.dll beside it in dist/, on stand-in capture cards found through
// real DirectShow enumeration: what a user with a Vistar card gets, end to end.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "cardpult_fixture.h"
#include "jni_host.h"
#include "plugin_library.h"
#include "vendor_fixture.h"

namespace wine_tests {
namespace {

using namespace capturecards;
using Train = std::vector<int32_t>;
using RunNative = jint(JNICALL*)(JNIEnv*, jobject);

class VistarOnCardPult : public CardPultTest {
 protected:
  VistarOnCardPult() {
    vistarClock.endRunWhen = [this] { return delivered >= 3; };
    host.setClock(&VirtualClock::now);
    host.setPutEventAnswer([this](const jnihost::PutEventCall&) {
      ++delivered;
      return 0;
    });
  }

  jnihost::JniHost host;
  PluginLibrary vistar{"vistar.dll"};
  VirtualClock vistarClock{vistar.module()};
  std::atomic<int> delivered{0};
};

TEST_F(VistarOnCardPult, FindsTheVistarCardAmongOtherCaptureDevicesAndDeliversItsKeys) {
  cards.cards[0] = driverCard(0);  // a capture device no family recognises
  cards.cards[1] = driverCard(bit(kF6));
  // Its driver's key byte at each reading (one for the selection, then one every 20 ms poll): key 0
  // held for some 300 ms, released, then key 1 held.
  cards.cards[1].script({0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                         0x11, 0x00, 0x04});
  devices.add(0, "TV Capture");
  devices.add(1, "vistar pci capture");
  devices.add(0, "Falcon Video");

  ASSERT_TRUE(runOnThread(host, vistar.native<RunNative>("Vistar", "nativeRun", 8),
                          host.newReceiver(jnihost::PutEventForms::Array)));

  const std::vector<jnihost::PutEventCall> calls = host.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].train, Train{0});
  EXPECT_FALSE(calls[0].repeat);
  EXPECT_EQ(calls[1].train, Train{0}) << "the held key again, once per callback frequency";
  EXPECT_TRUE(calls[1].repeat);
  EXPECT_EQ(calls[2].train, Train{1});
  EXPECT_EQ((calls[1].clock - calls[0].clock) / VirtualClock::ms(1), 200);
  EXPECT_EQ((calls[2].clock - calls[0].clock) / VirtualClock::ms(1), 400) << "the next key waits for the gate";
  for (const Call& c : requests(kF6)) {
    ASSERT_GE(c.object, 0);
    EXPECT_EQ(cards.objects[c.object].position, 1) << "only the Vistar card is read";
  }
}

}  // namespace
}  // namespace wine_tests
