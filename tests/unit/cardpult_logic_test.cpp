// cardpult's library logic against a scripted platform on a virtual clock: the device list,
// SelectDevice's results and releases, the transports, classification and every family's reading.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "card_library.h"
#include "cardpult_fake_platform.h"
#include "key_tables.h"

namespace {

using namespace cardpult;
using cardpult_test::FakeDevice;
using cardpult_test::FakePlatform;

// Every test gets a fresh fake, library and member block. The test scripts the fake, calls
// Construct to fill the device list, selects a device and then polls with Code. Construct is not
// part of the set-up here because the list is filled from the devices present at that moment.
class CardPult : public ::testing::Test {
 protected:
  // The board is a raw pointer that outlives the selection which made it, so it is deleted here.
  // This runs before the members are destroyed, while the library and the fake still exist;
  // deleting null does nothing when no board was made.
  void TearDown() override { delete lib->state.board; }
  void Construct() { lib->Construct(&obj); }
  int Code() {
    // The preset is a value that no test expects, so a GetCode that returned 0 without writing the
    // key would show up as 66 instead of passing for a key or for 255, no key.
    unsigned char key = 0x42;
    EXPECT_EQ(lib->GetCode(&obj, &key), 0);
    return key;
  }
  void Named(int n) {
    for (int i = 0; i < n; ++i) fake.devices.push_back(FakeDevice{"Card " + std::to_string(i)});
  }
  // A card that answers family 2's bit-field and register requests.
  void Family2Card() {
    // Register writes arrive through Get as well, with the command in the request saying which way
    // the data goes. That is why a register modification appears in the log as two "Get F2 3"
    // entries.
    fake.get = [this](PropSet s, uint32_t property, uint8_t*, uint32_t, uint8_t* data, uint32_t size) -> HResult {
      if (s != PropSet::CardF2) return kE_FAIL;
      if (property == 3 && size == 40) {
        const uint32_t command = ReadU32(&data[24]), reg = ReadU32(&data[28]);
        // operator[] creates a register that was not set before, with value 0, so reading one also
        // enters it in the map.
        if (command == kRegisterRead) WriteU32(&data[32], registers[reg]);
        else registers[reg] = ReadU32(&data[32]);
        // The value has been stored by now even when the write is reported as failed. With
        // failWriteOf at 0, a write to register 0 would fail.
        return command == kRegisterWrite && failWriteOf == reg ? kE_FAIL : kS_OK;
      }
      if (property == 1 && size == 320) {
        // Requests other than reads succeed whatever bitsResult says, so bitsResult only breaks
        // the reading part of a sequence.
        if (ReadU32(&data[24]) != kBitsRead) return kS_OK;
        // Bit 14 carries the key-up state. The other reads get raw2 in bits 8 to 15 with the bits
        // above it set as noise: 0x05 gives 0x1F0500, and a reader that did not mask would not
        // arrive at 5.
        if (ReadU32(&data[52]) == 14) WriteU32(&data[40], keyUp ? 1 : 0);
        else WriteU32(&data[40], uint32_t(raw2) << 8 | 0x1F0000);
        return bitsResult;
      }
      return kE_FAIL;
    };
  }

  // Declared before lib because the library keeps using it: members are destroyed in reverse
  // order, so the fake outlives the library.
  FakePlatform fake;
  std::unique_ptr<CardLibrary> lib = std::make_unique<CardLibrary>(fake);
  // The values are not zero, so the zeros checked after Construct must have been written by it.
  PultMembers obj{123, 456};
  std::map<uint32_t, uint32_t> registers;
  uint32_t failWriteOf = 0;
  bool keyUp = false;
  // All six low bits set means no key, so the card starts out idle.
  uint8_t raw2 = 0x3F;
  HResult bitsResult = kS_OK;
};

// ---- The capture-device list and SelectDevice ----

TEST_F(CardPult, NoCaptureDeviceLeavesTheListEmpty) {
  // S_FALSE is a success code by its sign, yet the fake hands out no enumerator with it. Code that
  // tested only for failure would go on with a null handle.
  fake.categoryResult = kS_FALSE;
  Construct();
  EXPECT_EQ(obj.thinning, 0);
  EXPECT_EQ(obj.cardFamily, 0);
  EXPECT_EQ(lib->list.count, 0u);
  EXPECT_EQ(lib->GetDeviceName(&obj, 0), nullptr);
  EXPECT_EQ(lib->SelectDevice(&obj, 0), kErrorNoMoreItems);
  EXPECT_EQ(fake.comInits, 1);
  EXPECT_TRUE(fake.live.empty());
}

TEST_F(CardPult, ListHoldsNamesAtTheirPositions) {
  Named(3);
  Construct();
  EXPECT_EQ(lib->list.count, 3u);
  EXPECT_STREQ(lib->GetDeviceName(&obj, 0), "Card 0");
  EXPECT_STREQ(lib->GetDeviceName(&obj, 2), "Card 2");
  EXPECT_EQ(lib->GetDeviceName(&obj, 3), nullptr);
  // The largest index must fail the bounds check like any other. Compared as a signed number it
  // would be -1 and pass as smaller than 3.
  EXPECT_EQ(lib->GetDeviceName(&obj, 0xFFFFFFFFul), nullptr);
  EXPECT_TRUE(fake.live.empty());  // every moniker and the enumerator released
  EXPECT_EQ(fake.Count("Release enum"), 1u);
}

TEST_F(CardPult, AnUnnamedDeviceKeepsItsEmptySlotAndIsNotCounted) {
  fake.devices = {FakeDevice{"A"}, FakeDevice{std::nullopt}, FakeDevice{"C"}};
  Construct();
  // The count is the number of names read, not of positions visited: three devices with one
  // unnamed give 2. Names still stay at their own positions.
  EXPECT_EQ(lib->list.count, 2u);
  EXPECT_STREQ(lib->GetDeviceName(&obj, 0), "A");
  EXPECT_STREQ(lib->GetDeviceName(&obj, 1), "");
  EXPECT_EQ(lib->GetDeviceName(&obj, 2), nullptr);  // "C" lies at position 2 == count
  EXPECT_STREQ(lib->list.slots[2], "C");
  // Selection uses the same bound as the name lookup, so index 2 is refused although its slot is
  // filled and the device could be bound.
  EXPECT_EQ(lib->SelectDevice(&obj, 2), kErrorNoMoreItems);
}

TEST_F(CardPult, ALongNameIsCutTo259Bytes) {
  // The two names lie on both sides of the limit: 300 bytes are cut to 259, while 259 bytes fit
  // whole, with the terminating zero as byte 260.
  fake.devices = {FakeDevice{std::string(300, 'n')}, FakeDevice{std::string(259, 'm')}};
  Construct();
  EXPECT_EQ(std::strlen(lib->GetDeviceName(&obj, 0)), 259u);
  EXPECT_EQ(std::string(lib->GetDeviceName(&obj, 1)), std::string(259, 'm'));
}

TEST_F(CardPult, AtMost260DevicesAreListed) {
  // Two devices more than the list holds. The last valid index is 259, and live must be empty at
  // the end, so a moniker fetched beyond the limit would have to be released too.
  Named(262);
  Construct();
  EXPECT_EQ(lib->list.count, 260u);
  EXPECT_STREQ(lib->GetDeviceName(&obj, 259), "Card 259");
  EXPECT_EQ(lib->GetDeviceName(&obj, 260), nullptr);
  EXPECT_TRUE(fake.live.empty());
}

TEST_F(CardPult, ConstructionRefillsTheSharedList) {
  Named(2);
  Construct();
  char* first = lib->GetDeviceName(&obj, 1);
  first[0] = 'X';  // the client may write into it
  fake.devices.pop_back();
  PultMembers second{};
  // A second object refills the one list that all objects share. The pointer obtained earlier
  // still points into it, and the slot of the vanished device now holds an empty string, so the
  // old name and the client's 'X' are both gone.
  lib->Construct(&second);
  EXPECT_EQ(lib->list.count, 1u);
  EXPECT_STREQ(first, "");
  EXPECT_EQ(lib->GetDeviceName(&obj, 1), nullptr);
}

TEST_F(CardPult, AssignmentCopiesTheTwoMembers) {
  PultMembers a{5, 7}, b{0, 0};
  EXPECT_EQ(lib->Assign(&b, &a), &b);
  EXPECT_EQ(b.thinning, 5);
  EXPECT_EQ(b.cardFamily, 7);
  EXPECT_TRUE(fake.log.empty());
}

TEST_F(CardPult, GetCodeWithoutSelectionIsNoKey) {
  Named(1);
  Construct();
  EXPECT_EQ(Code(), 255);
  EXPECT_EQ(Code(), 255);
}

TEST_F(CardPult, SelectReturnsTheEnumeratorFailure) {
  Named(2);
  Construct();
  // The script changes after Construct and still takes effect, because SelectDevice opens the
  // category again. Its result comes back unchanged, be it a failure or the success code 1.
  fake.categoryResult = int32_t(0x80040154);
  EXPECT_EQ(lib->SelectDevice(&obj, 1), int32_t(0x80040154));
  fake.categoryResult = kS_FALSE;
  EXPECT_EQ(lib->SelectDevice(&obj, 1), 1);
}

TEST_F(CardPult, SelectFailsWhenThePositionIsNotReached) {
  Named(3);
  Construct();
  // The list still counts three, so index 2 passes the bounds check. The enumeration then ends
  // after one moniker, and the result is E_FAIL rather than the code for a bad index.
  fake.devices.resize(1);
  EXPECT_EQ(lib->SelectDevice(&obj, 2), kE_FAIL);
  EXPECT_TRUE(fake.live.empty());
}

TEST_F(CardPult, SelectFailsWhenBindingFails) {
  Named(3);
  Construct();
  // The bind's own code is not passed on: the caller gets E_FAIL. The moniker before the wanted
  // one is stepped over without being bound.
  fake.devices[1].bindResult = int32_t(0x80070002);
  EXPECT_EQ(lib->SelectDevice(&obj, 1), kE_FAIL);
  EXPECT_TRUE(fake.Logged("Bind 1"));
  EXPECT_FALSE(fake.Logged("Bind 0"));
  EXPECT_TRUE(fake.live.empty());
}

TEST_F(CardPult, SelectCountsEveryMonikerNamedOrNot) {
  // Index 1 means the second moniker, "B". Skipping the unnamed device while counting would bind
  // number 2 instead, and the names in the list would no longer match what gets selected.
  fake.devices = {FakeDevice{std::nullopt}, FakeDevice{"B"}, FakeDevice{"C"}};
  Construct();
  ASSERT_EQ(lib->list.count, 2u);
  lib->SelectDevice(&obj, 1);
  EXPECT_TRUE(fake.Logged("Bind 1"));
}

TEST_F(CardPult, SelectWithoutPropertySetReturnsTheQueryFailureAndKeepsTheFamily) {
  Named(2);
  Construct();
  fake.filterHasPropertySet = false;
  fake.propertySetQueryFailure = kE_NOINTERFACE;
  // The family lives in the shared state and is copied to the object even when selection fails, so
  // the object goes from the 0 of Construct to 6. With nothing selected, that number yields no
  // key.
  lib->state.cardFamily = 6;  // recognised earlier in the process
  EXPECT_EQ(lib->SelectDevice(&obj, 1), kE_NOINTERFACE);
  EXPECT_EQ(obj.cardFamily, 6);
  EXPECT_TRUE(fake.live.empty());
  EXPECT_EQ(Code(), 255);
}

TEST_F(CardPult, UnrecognisedCardGivesZeroAndNoKey) {
  Named(1);
  Construct();
  // A result of 0 does not mean the card was recognised, only that selection ran through. Callers
  // tell an unrecognised card by cardFamily being 0.
  EXPECT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 0);
  EXPECT_TRUE(fake.live.empty());  // the filter and its property set released again
  EXPECT_EQ(Code(), 255);
  EXPECT_EQ(Code(), 255);
}

TEST_F(CardPult, TheIndexCheckChangesNothing) {
  Named(1);
  Construct();
  obj.cardFamily = 9;
  // The log is cleared so that the empty log below proves the index is checked before the platform
  // is asked for anything.
  fake.log.clear();
  EXPECT_EQ(lib->SelectDevice(&obj, 1), kErrorNoMoreItems);
  EXPECT_EQ(obj.cardFamily, 9);
  EXPECT_TRUE(fake.log.empty());
}

TEST_F(CardPult, ReleaseOrderOfASelection) {
  Named(1);
  Construct();
  fake.filterHasSaa713x = true;
  fake.serverCreate = kS_OK;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 3);
  // The six are the filter, its property set, the server, the device, the GPIO object and the aux
  // object. The interface queried only to recognise the card has already been released.
  EXPECT_EQ(fake.live.size(), 6u);
  fake.released.clear();
  lib->Destruct(&obj);
  // Objects go before the ones they were obtained from: the property set before its filter, then
  // aux and GPIO before the device, and the server last.
  EXPECT_EQ(fake.released,
            (std::vector<std::string>{"ks(filter0)", "filter0", "aux", "gpio", "device", "server"}));
  EXPECT_EQ(fake.comUninits, 1);
  EXPECT_TRUE(fake.live.empty());
}

// ---- Transports ----

TEST_F(CardPult, GuardedAccessNeedsExactlySOkAndTheFlag) {
  Named(1);
  Construct();
  lib->state.filter = reinterpret_cast<Handle>(1);  // never asked: the property set is held
  lib->state.propertySet = reinterpret_cast<Handle>(2);
  uint8_t b[4] = {};
  // The driver offers only setting, so the read must be refused without a Get reaching the driver.
  // The empty log of Get entries proves that, since E_FAIL alone could also come from the default
  // callback.
  fake.supported = [](PropSet, uint32_t, uint32_t* flags) { *flags = kSupportSet; return kS_OK; };
  EXPECT_EQ(lib->GetKsProperty(PropSet::CardF6, 1, b, 4, b, 4), kE_FAIL);
  EXPECT_EQ(fake.LogOf("Get").size(), 0u);
  // Both flags are present but the support query answers S_FALSE. That counts as a refusal here,
  // so comparing by sign instead of with S_OK would break this rule.
  fake.supported = [](PropSet, uint32_t, uint32_t* flags) { *flags = kSupportGet | kSupportSet; return kS_FALSE; };
  EXPECT_EQ(lib->GetKsProperty(PropSet::CardF6, 1, b, 4, b, 4), kE_FAIL);
  EXPECT_EQ(lib->SetKsProperty(PropSet::CardF6, 1, b, 4, b, 4), kE_FAIL);
  EXPECT_TRUE(fake.LogOf("Get").empty());
  EXPECT_TRUE(fake.LogOf("Set").empty());
  fake.supported = [](PropSet, uint32_t, uint32_t* flags) { *flags = kSupportGet; return kS_OK; };
  // Once the guard has passed, the driver's result is handed back as it is, here 7.
  fake.get = [](PropSet, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t) { return HResult(7); };
  EXPECT_EQ(lib->GetKsProperty(PropSet::CardF6, 1, b, 4, b, 4), 7);
  EXPECT_EQ(lib->SetKsProperty(PropSet::CardF6, 1, b, 4, b, 4), kE_FAIL);  // no set flag
  // Takes the made-up handles out of the state again, since the fake never handed them out.
  lib->state.filter = nullptr;
  lib->state.propertySet = nullptr;
}

TEST_F(CardPult, GuardedAccessObtainsThePropertySetFirst) {
  Named(1);
  Construct();
  fake.filterHasPropertySet = false;
  fake.propertySetQueryFailure = int32_t(0x80004002);
  Handle filter = nullptr;
  lib->state.filter = reinterpret_cast<Handle>(0);
  // Bind a real fake filter through the device source.
  Handle en;
  fake.OpenVideoInputCategory(&en);
  Handle mon;
  fake.NextMoniker(en, &mon);
  // The handle has to come from the fake: its name "filter0" begins with "filter", which is what
  // makes filterHasPropertySet apply to the query.
  fake.BindFilter(mon, &filter);
  lib->state.filter = filter;
  uint8_t b[4] = {};
  EXPECT_EQ(lib->GetKsProperty(PropSet::CardF7, 9, b, 4, b, 4), int32_t(0x80004002));
  fake.filterHasPropertySet = true;
  fake.supported = [](PropSet, uint32_t, uint32_t* flags) { *flags = kSupportGet; return kS_OK; };
  fake.get = [](PropSet, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t) { return kS_OK; };
  // The failed attempt is not remembered. The next access queries again, succeeds, and keeps the
  // property set in the state for later calls.
  EXPECT_EQ(lib->GetKsProperty(PropSet::CardF7, 9, b, 4, b, 4), 0);
  EXPECT_NE(lib->state.propertySet, nullptr);
}

TEST_F(CardPult, ByteRequestNeedsExactlyZero) {
  lib->state.filter = reinterpret_cast<Handle>(1);
  lib->state.propertySet = reinterpret_cast<Handle>(2);
  fake.supported = [](PropSet, uint32_t, uint32_t* flags) { *flags = kSupportGet; return kS_OK; };
  // Captured by reference, so the same callback answers S_FALSE first and S_OK later. In both
  // cases it fills in the data, which shows that the result alone decides whether the bytes are
  // used.
  HResult answer = 1;
  fake.get = [&](PropSet s, uint32_t property, uint8_t* instance, uint32_t isz, uint8_t* data, uint32_t dsz) {
    EXPECT_EQ(s, PropSet::CardF6);
    EXPECT_EQ(property, 1u);
    EXPECT_EQ(isz, 18u);
    EXPECT_EQ(dsz, 18u);
    EXPECT_EQ(instance, data);
    // The request starts with the address and the number of bytes, and the answer follows from
    // index 2 on. Request and answer share one 18-byte buffer.
    EXPECT_EQ(data[0], 0xF4);
    EXPECT_EQ(data[1], 2);
    data[2] = 0x6F;
    data[3] = 0x12;
    return answer;
  };
  uint8_t out[2] = {0xAA, 0xAA};
  EXPECT_FALSE(lib->ReadCardBytes(0xF4, 2, out));
  // On failure the caller's bytes stay as they were. Family 6 relies on this to keep its first
  // byte when a second read fails.
  EXPECT_EQ(out[0], 0xAA);
  answer = 0;
  EXPECT_TRUE(lib->ReadCardBytes(0xF4, 2, out));
  EXPECT_EQ(out[0], 0x6F);
  EXPECT_EQ(out[1], 0x12);
  lib->state.filter = lib->state.propertySet = nullptr;
}

TEST_F(CardPult, ModifyRegisterWritesTheMasks) {
  lib->state.propertySet = reinterpret_cast<Handle>(2);
  Family2Card();
  registers[0x118] = 0xFFFFFFFF;
  // The second argument is the and-mask, the third the or-mask: (0xFFFFFFFF & 0x801F) | 0x801F is
  // 0x801F, and starting from 0 gives the same. With these masks the old content has no influence.
  EXPECT_TRUE(lib->ModifyCardRegister(0x118, 0x801F, 0x801F));
  EXPECT_EQ(registers[0x118], 0x801Fu);
  registers[0x118] = 0;
  EXPECT_TRUE(lib->ModifyCardRegister(0x118, 0x801F, 0x801F));
  EXPECT_EQ(registers[0x118], 0x801Fu);
  // A failed read gives 0: the write is the or-mask alone.
  registers[0x10C] = 0x1234;
  fake.get = [&](PropSet, uint32_t, uint8_t*, uint32_t isz, uint8_t* data, uint32_t) {
    EXPECT_EQ(isz, 16u);
    if (ReadU32(&data[24]) == kRegisterRead) return kE_FAIL;
    registers[ReadU32(&data[28])] = ReadU32(&data[32]);
    return kS_OK;
  };
  // The and-mask would keep all old bits, so a successful read would have written 0x1234 back. The
  // 4 that is written shows that the failed read counted as 0.
  EXPECT_TRUE(lib->ModifyCardRegister(0x10C, 0xFFFFFFFF, 4));
  EXPECT_EQ(registers[0x10C], 4u);
  lib->state.propertySet = nullptr;
  EXPECT_FALSE(lib->WriteCardRegister(0x10C, 1));  // nothing held: no call
  EXPECT_EQ(lib->ReadCardRegister(0x10C), 0u);
}

TEST_F(CardPult, AccessServerWithNoDeviceIsNotOpened) {
  fake.serverCreate = kS_OK;
  // The count is signed, and a negative one must be treated like zero. The count call itself
  // succeeds here, so its result alone is not enough to go on.
  for (int32_t count : {-1, 0}) {
    fake.deviceCount = count;
    uint32_t id = 9;
    EXPECT_FALSE(lib->OpenAccessServer(&id));
    EXPECT_FALSE(fake.Logged("GetDevice 0"));
    // Opening gave up after the server had been created, and the server stays in the state.
    // Whoever gets false must still release the selection.
    lib->ReleaseSelection();
  }
  fake.deviceCount = 1;
  // Now the count is 1 but the call reports failure, so the count must not be used.
  fake.deviceCountResult = int32_t(0x80000000);
  uint32_t id = 0;
  EXPECT_FALSE(lib->OpenAccessServer(&id));
  lib->ReleaseSelection();
  EXPECT_TRUE(fake.live.empty());
}

TEST_F(CardPult, AccessServerSteps) {
  fake.serverCreate = kS_FALSE;  // anything but S_OK fails
  uint32_t id = 9;
  EXPECT_FALSE(lib->OpenAccessServer(&id));
  fake.serverCreate = kS_OK;
  fake.log.clear();
  // The chip id is the one step that may fail without closing the server. The caller's 9 is
  // replaced by 0, an id that matches no known chip.
  fake.chipIdResult = kE_FAIL;
  EXPECT_TRUE(lib->OpenAccessServer(&id));
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"CreateServer", "GetDeviceCount", "GetDevice 0", "GetGpio", "GetAux",
                                                "GetChipId"}));
  lib->ReleaseSelection();
  EXPECT_TRUE(fake.live.empty());
}

// ---- Families 1 and 2 ----

class Family12 : public CardPult {
 protected:
  void SetUp() override {
    Named(1);
    Construct();
    Family2Card();
  }
};

TEST_F(Family12, Family2IsRecognisedWithItsRegisterSetUp) {
  // The top byte must be cleared and the rest kept, giving 0x00123456. Registers that start at 0
  // could not show which bits the set-up preserves.
  registers[0x11C] = 0xAB123456;
  registers[0x200] = 0xFFFFFFFF;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 2);
  EXPECT_EQ(registers[0x11C], 0x00123456u);
  EXPECT_EQ(registers[0x10C], 4u);
  EXPECT_EQ(registers[0x118], 0x801Fu);
  EXPECT_EQ(registers[0x200], (0xFFFFFFFFu & 0x3F001F) | 0x5000);
  EXPECT_EQ(fake.Count("Wait 25"), 1u);  // the probe
  raw2 = 0x05;
  EXPECT_EQ(Code(), 5);
  // All six low bits set is an idle card. The cases after it put a valid raw code back, so that
  // the key-up state and then the failed read are each the only reason for 255.
  raw2 = 0x3F;
  EXPECT_EQ(Code(), 255);
  keyUp = true;
  raw2 = 0x05;
  EXPECT_EQ(Code(), 255);
  keyUp = false;
  bitsResult = kE_FAIL;
  EXPECT_EQ(Code(), 255);
}

TEST_F(Family12, Family2ReadSequenceOrderAndWait) {
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  fake.log.clear();
  raw2 = 0x11;
  const uint64_t before = fake.now;
  EXPECT_EQ(Code(), 0x11);
  EXPECT_EQ(fake.now - before, 25u);
  // The first two entries are one register modification, a read and a write. With the key up the
  // last entry is missing, so the request right after the wait asks for the key state and the last
  // one fetches the code.
  EXPECT_EQ(fake.log, (std::vector<std::string>{"Get F2 3 16/40", "Get F2 3 16/40", "Get F2 1 296/320", "Wait 25",
                                                "Get F2 1 296/320", "Get F2 1 296/320"}));
  keyUp = true;
  fake.log.clear();
  EXPECT_EQ(Code(), 255);
  EXPECT_EQ(fake.LogOf("Get F2 1").size(), 2u);  // bits 0 to 23 not read
}

TEST_F(Family12, FailedRegisterSetUpFailsTheTestAndFamily1IsNotTried) {
  // The probe succeeds and a later register write fails. The card then counts as unrecognised, and
  // family 1 is not tried, because its turn comes only when the probe itself fails.
  failWriteOf = 0x118;
  EXPECT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 0);
  EXPECT_FALSE(fake.Logged("Set F1 2"));
  EXPECT_EQ(registers.count(0x200) ? registers[0x200] : 0u, 0x5000u);  // only the probe's own step 1
}

TEST_F(Family12, Family1WhenTheProbeFails) {
  bitsResult = kE_FAIL;
  uint8_t code = 0x05;
  fake.set = [](PropSet s, uint32_t property, uint8_t*, uint32_t isz, uint8_t*, uint32_t dsz) {
    EXPECT_EQ(s, PropSet::CardF1);
    EXPECT_EQ(property, 2u);
    EXPECT_EQ(isz, 328u);
    EXPECT_EQ(dsz, 328u);
    return kS_OK;
  };
  // A copy is kept because fake.get is replaced just below. The new callback passes everything
  // outside family 1's property set on to it, so the family 2 probe still meets the failing card.
  auto family2 = fake.get;
  fake.get = [&, family2](PropSet s, uint32_t property, uint8_t* i, uint32_t isz, uint8_t* data, uint32_t dsz) {
    if (s != PropSet::CardF1) return family2(s, property, i, isz, data, dsz);
    EXPECT_EQ(ReadU32(&data[24]), 0x1000000Bu);
    // The raw code sits in bits 8 to 15 of the word at offset 68, and only its low six bits count:
    // 0xC5 gives 5, and 0xFF gives 0x3F, which is no key.
    WriteU32(&data[68], uint32_t(code) << 8);
    return kS_OK;
  };
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 1);
  fake.log.clear();
  EXPECT_EQ(Code(), 5);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"Set F1 2", "Get F1 2 328/328"}));
  code = 0x3F;
  EXPECT_EQ(Code(), 255);
  code = 0xFF;
  EXPECT_EQ(Code(), 255);
  code = 0xC5;  // low 6 bits
  EXPECT_EQ(Code(), 5);
  // Reading takes two steps, a Set that starts the request and a Get that fetches the answer. When
  // the first fails, the second must not follow.
  fake.set = [](PropSet, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t) { return kE_FAIL; };
  fake.log.clear();
  EXPECT_EQ(Code(), 255);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"Set F1 2"}));
}

TEST_F(Family12, ThinningLetsEveryFourthReadingThrough) {
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  obj.thinning = 1;
  raw2 = 0x05;
  EXPECT_EQ(Code(), 5);
  // Thinning holds back only some codes: 0x18 passes on its fourth and eighth reading in a row,
  // while 0x05 passes each time, before and after. The ninth reading starts the next group of
  // four.
  raw2 = 0x18;
  std::vector<int> codes;
  for (int i = 0; i < 9; ++i) codes.push_back(Code());
  EXPECT_EQ(codes, (std::vector<int>{255, 255, 255, 24, 255, 255, 255, 24, 255}));
  raw2 = 0x05;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Code(), 5);
}

TEST_F(Family12, ThinningAfterAReadingWithoutKeyOfTheSameKey) {
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  obj.thinning = 1;
  raw2 = 0x1F;
  // Four readings of the held key complete one round, so the test continues from a known counter.
  for (int i = 0; i < 4; ++i) Code();  // counter back at 0 after the fourth
  // A reading without a key goes through the same counter and uses up one step. That is why the
  // next press passes on its third reading instead of its fourth.
  keyUp = true;
  EXPECT_EQ(Code(), 255);  // raw 0xFF: differs, counter 0, becomes 1
  keyUp = false;
  EXPECT_EQ(Code(), 255);  // same as the last raw code: counter 1 -> 2
  EXPECT_EQ(Code(), 255);  // 2 -> 3
  EXPECT_EQ(Code(), 0x1F);  // the third reading of the press passes
}

TEST_F(Family12, ThinningOffPassesEveryReading) {
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  raw2 = 0x18;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Code(), 24);
}

// ---- Families 3 and 4 ----

class Family34 : public CardPult {
 protected:
  void SetUp() override {
    Named(2);
    Construct();
    // The default get and set callbacks fail, so families 1 and 2 drop out, and the interface and
    // server scripted here lead to families 3 and 4. The chip id then decides between those two.
    fake.filterHasSaa713x = true;
    fake.serverCreate = kS_OK;
  }
};

TEST_F(Family34, Family3ReadsPinsEightToThirteen) {
  fake.chipId = 0x7134;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 3);
  EXPECT_TRUE(fake.Logged("Open C:\\windows\\system32\\drivers\\lvtuner.sys"));
  EXPECT_TRUE(fake.Logged("Release saafilter"));
  // Pin 14 low means a key is waiting. Pins 8 to 13 give bits 0 to 5, so pins 8 and 10 high make 1
  // + 4 = 5.
  fake.pins = {{8, 1}, {9, 0}, {10, 1}, {11, 0}, {12, 0}, {13, 0}, {14, 0}};
  fake.log.clear();
  const uint64_t before = fake.now;
  EXPECT_EQ(Code(), 5);
  EXPECT_EQ(fake.now - before, 25u);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"SyncPins", "WritePin 15 1", "WritePin 15 0", "Wait 25", "ReadPin 14",
                                                "ReadPin 8", "ReadPin 9", "ReadPin 10", "ReadPin 11", "ReadPin 12",
                                                "ReadPin 13", "SyncPins", "WritePin 15 1", "WritePin 15 0"}));
  fake.pins[14] = 1;
  fake.log.clear();
  EXPECT_EQ(Code(), 255);
  // The closing sync and the pulse on pin 15 happen without a key too. Returning early when pin 14
  // is high would leave them out.
  EXPECT_EQ(fake.log, (std::vector<std::string>{"SyncPins", "WritePin 15 1", "WritePin 15 0", "Wait 25", "ReadPin 14",
                                                "SyncPins", "WritePin 15 1", "WritePin 15 0"}));
}

TEST_F(Family34, Family4ReadsTheSaa7133Table) {
  fake.chipId = 0x7133;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 4);
  // 0x36 = bits 1, 2, 4, 5: pins 8, 7, 2 (bits 1, 2, 4) and pin 3 (bit 5).
  fake.pins = {{4, 1}, {9, 0}, {8, 1}, {7, 1}, {6, 0}, {2, 1}, {3, 1}};
  fake.log.clear();
  const uint64_t before = fake.now;
  EXPECT_EQ(Code(), 0);
  // Six waits of 25 ms make 150: one before pin 4 and one before each of pins 8, 7, 6, 2 and 3.
  // Pin 9 is read straight after pin 4.
  EXPECT_EQ(fake.now - before, 150u);
  EXPECT_EQ(fake.log,
            (std::vector<std::string>{"SyncPins", "WritePin 15 1", "WritePin 15 0", "Wait 25", "ReadPin 4",
                                      "ReadPin 9", "Wait 25", "ReadPin 8", "Wait 25", "ReadPin 7", "Wait 25",
                                      "ReadPin 6", "Wait 25", "ReadPin 2", "Wait 25", "ReadPin 3", "SyncPins",
                                      "WritePin 15 1", "WritePin 15 0"}));
  fake.pins = {{4, 1}};  // value 0x00
  EXPECT_EQ(Code(), 255);
  // Here a low pin 4 means no key, the opposite sense of pin 14 in family 3. The reading ends
  // after the first wait, which adds only 25 ms to the total below.
  fake.pins = {{4, 0}};
  fake.log.clear();
  EXPECT_EQ(Code(), 255);
  EXPECT_EQ(fake.now - before, 150u + 150u + 25u);
}

TEST_F(Family34, AnotherSaa713xCardAfterAnSaa7133IsFamily3) {
  fake.chipId = 0x7133;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 4);
  // The chip id is read anew for each selection, so a family 4 result must not stick to the next
  // card. Pins 8 and 13 then give 1 + 32 = 33 by the family 3 wiring.
  fake.chipId = 0x7130;
  ASSERT_EQ(lib->SelectDevice(&obj, 1), 0);
  EXPECT_EQ(obj.cardFamily, 3);
  fake.pins = {{14, 0}, {8, 1}, {13, 1}};
  EXPECT_EQ(Code(), 33);
}

TEST_F(Family34, AFailedChipIdIsFamily3) {
  fake.chipIdResult = kE_FAIL;
  // The scripted id would mean family 4, but the failing call keeps it from being delivered. The
  // card falls back to family 3.
  fake.chipId = 0x7133;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 3);
}

TEST_F(Family34, AServerThatDoesNotOpenKeepsTheFamilyNumberAndReadsNoKey) {
  lib->state.cardFamily = 7;
  // Server, device and GPIO are already held when the aux object fails. The family stays at the
  // earlier 7, but polling makes no platform call at all, and Destruct still gives back the partly
  // opened objects.
  fake.auxResult = kE_FAIL;  // after the GPIO object was obtained
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 7);
  fake.log.clear();
  EXPECT_EQ(Code(), 255);
  EXPECT_TRUE(fake.log.empty());
  lib->Destruct(&obj);
  EXPECT_TRUE(fake.live.empty());
}

TEST_F(Family34, ALifeViewDriverExcludesFamilies3And4) {
  fake.files["C:\\windows\\system32\\drivers\\lvtuner.sys"] = "LifeView TV driver";
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 0);
  // The driver file is examined before the filter is asked for its interface, so an excluded card
  // does not even see the query.
  EXPECT_FALSE(fake.Logged("QI filter0 SAA713X_FILTER"));
  EXPECT_TRUE(fake.Logged("Version ProductName"));
}

TEST_F(Family34, OnlyTheFirstDriverFileThatOpensIsExamined) {
  // The first file that opens settles the matter, whatever its product name is. The second one
  // would exclude the card, yet it is not opened.
  fake.files["C:\\windows\\system32\\drivers\\lvtuner.sys"] = "Other maker";
  fake.files["C:\\windows\\system32\\drivers\\PhTvTune.sys"] = "LIFEVIEW";
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 3);
  EXPECT_FALSE(fake.Logged("Open C:\\windows\\system32\\drivers\\PhTvTune.sys"));
  // With the first file gone the second is examined. Its capitals match as "LifeView" does in the
  // test above, so the comparison ignores case.
  fake.files.erase("C:\\windows\\system32\\drivers\\lvtuner.sys");
  lib->state.cardFamily = 0;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 0);
}

TEST_F(Family34, AFilterWithoutTheSaa713xInterfaceIsNotFamily3) {
  // The server would open if asked. The missing interface has to stop the attempt before that.
  fake.filterHasSaa713x = false;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 0);
  EXPECT_FALSE(fake.Logged("CreateServer"));
}

// ---- Families 5 to 8 and the Conexant board ----

class Family5 : public CardPult {
 protected:
  void SetUp() override {
    // The device that is selected and the one that is read need not be the same. Selection binds
    // number 0, while the board finds its own capture device by comparing the registry's names
    // with the friendly names.
    fake.devices = {FakeDevice{"Selected"}, FakeDevice{"CX PCI"}, FakeDevice{"CX USB"}};
    Construct();
    fake.supported = [this](PropSet s, uint32_t property, uint32_t* flags) -> HResult {
      if (s == PropSet::CardF5 && property == 42) {
        *flags = 0;
        return detection;
      }
      if (s == PropSet::CardF5 && property == 20) {
        *flags = registerFlags;
        return registerSupport;
      }
      *flags = 0;
      return kSetNotFound;
    };
    fake.get = [this](PropSet s, uint32_t property, uint8_t*, uint32_t, uint8_t* data, uint32_t size) -> HResult {
      if (s != PropSet::CardF5 || property != 20 || size != 4) return kE_FAIL;
      // One value is used up per read, and an empty queue makes the read fail. The tests use this
      // to script a failing second read.
      if (values.empty()) return kE_FAIL;
      WriteU32(data, values.front());
      values.erase(values.begin());
      return kS_OK;
    };
  }
  HResult detection = kS_OK;
  HResult registerSupport = kS_OK;
  uint32_t registerFlags = kSupportGet;
  std::vector<uint32_t> values;
};

TEST_F(Family5, DetectionResultsThatRefuse) {
  fake.registryPci = "CX PCI";
  // These four codes, and no others, mean that the property is not there. The check after the loop
  // uses another negative code, so testing the sign would wrongly turn that card away.
  for (HResult refused : {kE_FAIL, kE_NOTIMPL, kSetNotFound, kElementNotFound}) {
    detection = refused;
    ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
    EXPECT_EQ(obj.cardFamily, 0);
    EXPECT_FALSE(fake.Logged("Registry"));
  }
  detection = int32_t(0x80070057);  // anything else passes, whatever the flags
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 5);
}

TEST_F(Family5, PciDeviceOutsideUsbMode) {
  fake.registryPci = "CX PCI";
  // A registry name alone is not enough: no device carries this one, so only the PCI device counts
  // as found.
  fake.registryUsb = "nothing of that name";
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 5);
  ASSERT_NE(lib->state.board, nullptr);
  EXPECT_EQ(lib->state.board->searchResult, kConexantPciFound);
  EXPECT_EQ(lib->state.board->usbMode, 0);
  EXPECT_FALSE(lib->state.usbMode);
  EXPECT_FALSE(fake.Logged("Run"));
  EXPECT_EQ(fake.now, 25u);  // the family-2 probe's wait only
  // After Init the board holds nothing.
  for (const auto& [h, name] : fake.live) EXPECT_TRUE(name == "ks(filter0)" || name == "filter0") << name;
  values = {0x11};
  EXPECT_EQ(Code(), 0);
  ASSERT_FALSE(fake.conexantInstances.empty());
  // Bytes 5 and 6 are the register address 0x5446, low byte first. Bytes 0 and 4 depend on the
  // mode: 0x7A and 1 here, 0xFA and 2 in USB mode.
  EXPECT_EQ(fake.conexantInstances.back(), (std::vector<uint8_t>{0x7A, 0, 0, 0, 1, 0x46, 0x54, 0, 0}));
  EXPECT_TRUE(fake.Logged("AddFilter filter1"));
  values = {0x91, 0x6F};  // bit 7: read again after 100 ms
  const uint64_t before = fake.now;
  EXPECT_EQ(Code(), 19);
  EXPECT_EQ(fake.now - before, 100u);
  // Bit 7 asks for a second read, and the queue is empty by then. The first value is not kept,
  // unlike in family 6, where a failed second read falls back on the first byte.
  values = {0x85};  // the second read fails: its value (the preset, 1) is used: no key
  EXPECT_EQ(Code(), 255);
  values = {0xFF};
  EXPECT_EQ(Code(), 255);
  values = {0};
  EXPECT_EQ(Code(), 255);
  values = {};
  EXPECT_EQ(Code(), 255);
  // The graph is built once and kept.
  EXPECT_EQ(fake.Count("CreateGraph"), 2u);  // Init's and the first read's
}

TEST_F(Family5, UsbDeviceAloneWakesItAndReadsInUsbMode) {
  fake.registryUsb = "CX USB";
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 5);
  EXPECT_EQ(lib->state.board->searchResult, kConexantUsbFound);
  EXPECT_TRUE(lib->state.usbMode);
  // The 25 ms come from the family 2 probe, which runs before this family is tried. The 5000 ms
  // are the running graph's time to wake the USB device.
  EXPECT_EQ(fake.now, 25u + 5000u);
  std::vector<std::string> wake;
  for (const auto& e : fake.log)
    if (e == "Pause" || e.rfind("GetState", 0) == 0 || e == "Run" || e == "Wait 5000" || e == "Stop") wake.push_back(e);
  EXPECT_EQ(wake, (std::vector<std::string>{"Pause", "GetState 5000", "Run", "Wait 5000", "Stop"}));
  EXPECT_TRUE(fake.Logged("AddFilter filter2"));
  values = {0x18};
  EXPECT_EQ(Code(), 19);
  EXPECT_EQ(fake.conexantInstances.back(), (std::vector<uint8_t>{0xFA, 0, 0, 0, 2, 0x46, 0x54, 0, 0}));
  // Two values are queued because bit 7 of the first triggers another read.
  values = {0xE8, 0xE8};
  EXPECT_EQ(Code(), 19);
  // USB mode has its own code table: 0x50 is key 0 here, while the PCI device reports 0x11 for
  // that key.
  values = {0x50};
  EXPECT_EQ(Code(), 0);
}

TEST_F(Family5, BothDevicesFoundReadsThePciDevice) {
  fake.registryPci = "CX PCI";
  fake.registryUsb = "CX USB";
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(lib->state.board->searchResult, kConexantBothFound);
  EXPECT_FALSE(lib->state.usbMode);
  // No 5000 ms wait, because the wake-up is only for a USB device found alone.
  EXPECT_EQ(fake.now, 25u);
  values = {0x11};
  EXPECT_EQ(Code(), 0);
  EXPECT_TRUE(fake.Logged("AddFilter filter1"));
}

TEST_F(Family5, WakeWithoutMediaControlStillWaits) {
  fake.registryUsb = "CX USB";
  // Without media control the graph cannot be run or stopped, but the 5000 ms still pass. The wait
  // does not depend on the graph having started.
  fake.graphHasMediaControl = false;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(fake.now, 25u + 5000u);
  EXPECT_FALSE(fake.Logged("Run"));
  EXPECT_FALSE(fake.Logged("Stop"));
}

TEST_F(Family5, NoNamesFallThroughToLaterFamilies) {
  fake.registryOpens = false;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 0);
  ASSERT_NE(lib->state.board, nullptr);  // stays, not used
  EXPECT_EQ(lib->state.board->searchResult, kConexantNoneFound);
  fake.registryOpens = true;
  fake.registryPci = "no such device";
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 0);
}

TEST_F(Family5, UnsupportedRegisterPropertyPrintsOnEveryPoll) {
  fake.registryPci = "CX PCI";
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  registerSupport = kS_FALSE;
  EXPECT_EQ(Code(), 255);
  EXPECT_EQ(Code(), 255);
  EXPECT_EQ(fake.output, "unsuppotred\nunsuppotred\n");
  registerSupport = kS_OK;
  // Support is now reported with S_OK but without the get flag. This case is silent, and the value
  // left in the queue shows that the register was not read.
  registerFlags = kSupportSet;
  values = {0x11};
  EXPECT_EQ(Code(), 255);
  EXPECT_EQ(fake.output, "unsuppotred\nunsuppotred\n");
  EXPECT_EQ(values.size(), 1u);
}

TEST_F(Family5, AFailedRegisterReadLeavesThePresetInTheValue) {
  ConexantBoard board(fake);
  board.pciName = "CX PCI";
  registerSupport = kS_FALSE;
  uint32_t value = 0xDEAD;
  EXPECT_FALSE(board.ReadRegister(0x5446, &value, 1));
  // The preset is written before anything can fail, so a caller that ignores the return value
  // finds a defined number instead of its old 0xDEAD.
  EXPECT_EQ(value, 1u);
  EXPECT_FALSE(board.ReadRegister(0x5446, &value, 7));
  EXPECT_EQ(value, 7u);
  registerSupport = kS_OK;
  EXPECT_FALSE(board.ReadRegister(0x5446, &value, 3));  // the driver answers nothing: the read fails
  EXPECT_EQ(value, 3u);
  // The graph is built once and kept, so it has to go before the changed name below can have any
  // effect.
  board.ReleaseGraph();
  board.pciName = "no such device";
  fake.log.clear();
  EXPECT_FALSE(board.ReadRegister(0x5446, &value, 1));  // no capture filter, no property set
  EXPECT_EQ(value, 1u);
  EXPECT_FALSE(fake.Logged("QS F5 20 on ks(filter1)"));
}

TEST_F(Family5, NamesAlreadyKnownAreNotReadAgain) {
  ConexantBoard board(fake);
  // One known name is enough to skip the registry, even though the other is still empty and the
  // registry could supply it.
  board.usbName = "CX USB";
  fake.registryPci = "CX PCI";
  board.LoadFriendlyNames();
  EXPECT_FALSE(fake.Logged("Registry"));
  EXPECT_TRUE(board.pciName.empty());
  ConexantBoard fresh(fake);
  fresh.LoadFriendlyNames();
  EXPECT_EQ(fresh.pciName, "CX PCI");
  EXPECT_TRUE(fresh.usbName.empty());
}

TEST_F(Family5, TwoDevicesOfOneNameUseTheFirst) {
  fake.devices = {FakeDevice{"Selected"}, FakeDevice{"CX"}, FakeDevice{"CX"}};
  fake.registryPci = "CX";
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  values = {0x11};
  EXPECT_EQ(Code(), 0);
  EXPECT_TRUE(fake.Logged("AddFilter filter1"));
  // The search ends at the first match, so the second device of that name is never bound.
  EXPECT_FALSE(fake.Logged("Bind 2"));
}

TEST_F(Family5, ANameOf80BytesNeverMatches) {
  // The first long name equals the registry's byte for byte and still does not match, while one
  // byte less does. The limit is therefore 79 bytes.
  fake.devices = {FakeDevice{"Selected"}, FakeDevice{std::string(80, 'c')}, FakeDevice{std::string(79, 'c')}};
  fake.registryPci = std::string(80, 'c');
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 0);
  fake.registryPci.reset();
  lib->state.board->pciName.clear();
  fake.registryPci = std::string(79, 'c');
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 5);
}

TEST_F(Family5, AReplacedBoardGivesBackItsGraph) {
  fake.registryPci = "CX PCI";
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  values = {0x11};
  Code();  // the board now holds its graph
  // Selecting again makes a new board, and the old one must release the graph from the reading
  // above. Only the selection's two handles may be left.
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(fake.live.size(), 2u);  // the selection's filter and property set; the new board holds nothing yet
  values = {0x11};
  EXPECT_EQ(Code(), 0);
  lib->Destruct(&obj);
  for (const auto& [h, name] : fake.live) ADD_FAILURE() << "still held: " << name;
  EXPECT_EQ(fake.comUninits, 1 + 2);  // the destructor's, and each board's Init
}

TEST_F(Family5, ABoardKeepsItsNamesAndModeWhenTheSelectionEnds) {
  fake.registryUsb = "CX USB";
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  values = {0x18};
  EXPECT_EQ(Code(), 19);
  fake.registryOpens = false;
  lib->state.cardFamily = 5;
  fake.devices.resize(1);
  fake.devices[0].name = "Other";
  // Refusing detection ends the Conexant test before a new board is made, so the old board is what
  // remains to be examined.
  detection = kE_FAIL;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(fake.live.size(), 0u);  // the board's graph went with the selection
  ASSERT_NE(lib->state.board, nullptr);
  EXPECT_EQ(lib->state.board->usbName, "CX USB");
  EXPECT_EQ(lib->state.board->usbMode, 1);
  EXPECT_EQ(Code(), 255);
}

TEST_F(CardPult, Family6ReadsTheByteAndRereadsWithBitSeven) {
  Named(1);
  Construct();
  // Classification succeeds on a zero byte, because only the result of the read matters there.
  // During polling the same byte means no key.
  std::vector<int> bytes = {0x00};  // classification's read
  fake.supported = [](PropSet s, uint32_t property, uint32_t* flags) -> HResult {
    *flags = s == PropSet::CardF6 && property == 1 ? kSupportGet : 0;
    return s == PropSet::CardF6 ? kS_OK : kSetNotFound;
  };
  fake.get = [&](PropSet s, uint32_t, uint8_t*, uint32_t, uint8_t* data, uint32_t) -> HResult {
    if (s != PropSet::CardF6 || bytes.empty()) return kE_FAIL;
    const int b = bytes.front();
    bytes.erase(bytes.begin());
    if (b < 0) return 1;  // S_FALSE: a failure for the byte request
    data[2] = uint8_t(b);
    return kS_OK;
  };
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 6);
  bytes = {0x6F};
  EXPECT_EQ(Code(), 19);
  bytes = {0x80, 0x11};
  uint64_t before = fake.now;
  EXPECT_EQ(Code(), 0);
  EXPECT_EQ(fake.now - before, 100u);
  // Bit 7 is dropped from the byte that was kept: 0x91 becomes 0x11, which is key 0.
  bytes = {0x91, -1};  // a failed second read leaves the first byte
  EXPECT_EQ(Code(), 0);
  bytes = {0xFF};
  EXPECT_EQ(Code(), 255);
  bytes = {0};
  EXPECT_EQ(Code(), 255);
  bytes = {-1};
  EXPECT_EQ(Code(), 255);
}

TEST_F(CardPult, Family6NeedsExactlyZero) {
  Named(1);
  Construct();
  fake.supported = [](PropSet s, uint32_t, uint32_t* flags) -> HResult {
    *flags = kSupportGet;
    return s == PropSet::CardF6 ? kS_OK : kSetNotFound;
  };
  fake.get = [](PropSet s, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t) {
    // S_FALSE passes a test by sign but not the byte request, which accepts 0 alone. The support
    // query has already succeeded, so the read decides.
    return s == PropSet::CardF6 ? HResult(1) : kE_FAIL;
  };
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 0);
}

TEST_F(CardPult, Family7SuppressesTheValueWithBit31) {
  Named(1);
  Construct();
  std::vector<uint32_t> values;
  fake.supported = [](PropSet s, uint32_t, uint32_t* flags) -> HResult {
    *flags = s == PropSet::CardF7 ? kSupportGet | kSupportSet : 0;
    return s == PropSet::CardF7 ? kS_OK : kSetNotFound;
  };
  fake.get = [&](PropSet s, uint32_t property, uint8_t* instance, uint32_t, uint8_t* data, uint32_t size) -> HResult {
    if (s != PropSet::CardF7) return kE_FAIL;
    EXPECT_EQ(property, 9u);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(instance, data);
    // An empty queue gives a successful read of 0 rather than a failure, so classification and
    // idle polls need no values.
    WriteU32(data, values.empty() ? 0 : values.front());
    if (!values.empty()) values.erase(values.begin());
    return kS_OK;
  };
  fake.set = [](PropSet s, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t) {
    return s == PropSet::CardF7 ? kS_OK : kE_FAIL;
  };
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 7);
  EXPECT_TRUE(fake.Logged("Release ks(filter0)"));  // the fresh query's interface
  fake.log.clear();
  values = {0x11};
  EXPECT_EQ(Code(), 0);
  // Each reading sets property 8 to 0 and then to 1. Both writes belong to the sequence, and their
  // order is checked.
  EXPECT_EQ(fake.LogOf("Set"), (std::vector<std::string>{"Set F7 8 =0", "Set F7 8 =1"}));
  std::vector<int> codes;
  values = {0x80000011, 0x80000011, 0x80000011, 0x80000011};
  for (int i = 0; i < 4; ++i) codes.push_back(Code());
  // The low bits are those of the reading before, 0x11. With bit 31 set, the readings alternate
  // between no key and the key, starting with no key.
  EXPECT_EQ(codes, (std::vector<int>{255, 0, 255, 0}));
  values = {0};
  EXPECT_EQ(Code(), 255);
  values = {0x6F};
  EXPECT_EQ(Code(), 19);
  values = {0x80};  // low 7 bits 0: key 19 for this family
  EXPECT_EQ(Code(), 19);
}

TEST_F(CardPult, Family7IsRecognisedWhateverTheFlags) {
  Named(1);
  Construct();
  fake.supported = [](PropSet s, uint32_t property, uint32_t* flags) -> HResult {
    *flags = 0;
    // S_FALSE with no flags is enough to recognise this family, while the guarded property access
    // demands S_OK and the matching flag.
    return s == PropSet::CardF7 && property == 0 ? kS_FALSE : kSetNotFound;
  };
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 7);
}

TEST_F(CardPult, Family8RepeatsTheLastKeyOnNegativeValues) {
  Named(1);
  Construct();
  std::vector<uint32_t> values;
  // Captured by reference, so the test can take the set flag away for the first selection and give
  // it back for the second.
  uint32_t setFlags = kSupportGet | kSupportSet;
  fake.supported = [&](PropSet s, uint32_t, uint32_t* flags) -> HResult {
    *flags = s == PropSet::CardF8 ? setFlags : 0;
    return s == PropSet::CardF8 ? kS_OK : kSetNotFound;
  };
  fake.get = [&](PropSet s, uint32_t property, uint8_t*, uint32_t, uint8_t* data, uint32_t) -> HResult {
    if (s != PropSet::CardF8) return kE_FAIL;
    EXPECT_EQ(property, 0u);
    WriteU32(data, values.empty() ? 0 : values.front());
    if (!values.empty()) values.erase(values.begin());
    return kS_OK;
  };
  fake.set = [](PropSet s, uint32_t, uint8_t*, uint32_t, uint8_t*, uint32_t) {
    return s == PropSet::CardF8 ? kS_OK : kE_FAIL;
  };
  setFlags = kSupportGet;  // not settable: not family 8
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 0);
  setFlags = kSupportGet | kSupportSet;
  fake.log.clear();
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(obj.cardFamily, 8);
  EXPECT_EQ(fake.LogOf("Set F8"), (std::vector<std::string>{"Set F8 1 =1"}));
  fake.log.clear();
  // As a signed number 0xFFFFFFFF is negative and stands for a key held down. The first one gives
  // no key, the second repeats key 0, and each causes one write of 3 to property 1.
  values = {0x11, 0xFFFFFFFF, 0xFFFFFFFF};
  EXPECT_EQ(Code(), 0);
  EXPECT_EQ(Code(), 255);
  EXPECT_EQ(Code(), 0);
  EXPECT_EQ(fake.LogOf("Set"), (std::vector<std::string>{"Set F8 1 =3", "Set F8 1 =3"}));
  // This code is key 19 in families 6 and 7 but no key here, so the families' tables cannot be
  // swapped for one another.
  values = {0x6F};
  EXPECT_EQ(Code(), 255);
  values = {0x80};
  EXPECT_EQ(Code(), 19);
  values = {};
  EXPECT_EQ(Code(), 255);
}

TEST_F(CardPult, FamilyMemoriesSurviveANewSelection) {
  Named(1);
  Construct();
  // Two different values show that each family has its own memory. The card selected below is
  // unrecognised, and going through classification must not reset either.
  lib->state.last7 = 0x11;
  lib->state.last8 = 0x22;
  ASSERT_EQ(lib->SelectDevice(&obj, 0), 0);
  EXPECT_EQ(lib->state.last7, 0x11u);
  EXPECT_EQ(lib->state.last8, 0x22);
}

}  // namespace
