// cardpult's key tables, request layouts and version-resource pieces, as tables.
#include <gtest/gtest.h>

#include <set>

#include "key_tables.h"
#include "request_buffers.h"
#include "version_strings.h"

namespace {

using namespace cardpult;

struct Row {
  int key;
  int saa7133;          // -1: none
  int usb;              // -1: none
  int usb2;             // a second raw code, or -1
  int common;           // -1: none
};

// The key table row by row: key code, SAA7133 code, Conexant USB code(s), common code.
const Row kKeyTable[] = {
    {0, 0x36, 0x50, -1, 0x11},  {1, 0x15, 0x80, -1, 0x04},  {2, 0x16, 0x40, -1, 0x05},
    {3, 0x17, 0xC0, -1, 0x06},  {4, 0x3E, 0x20, -1, 0x08},  {5, 0x0D, 0xA0, -1, 0x09},
    {6, 0x11, 0x60, -1, 0x0A},  {7, 0x09, 0xE0, -1, 0x0C},  {8, 0x06, 0x10, -1, 0x0D},
    {9, 0x35, 0x90, -1, 0x0E},  {10, 0x37, 0xC8, -1, 0x10}, {11, 0x02, 0xD8, -1, 0x15},
    {12, 0x05, 0x58, -1, 0x1A}, {13, 0x18, 0xB8, -1, 0x48}, {14, 0x29, 0x98, -1, 0x45},
    {15, 0x28, 0x42, -1, 0x49}, {16, 0x1D, 0x28, -1, 0x4A}, {17, 0x2F, 0xF0, -1, 0x1B},
    {18, 0x12, 0x48, -1, 0x03}, {19, 0x04, 0x18, 0xE8, 0x6F}, {20, 0x23, 0xA8, -1, 0x12},
    {21, 0x01, 0xF8, -1, 0x1D}, {22, 0x3F, 0x08, -1, 0x19}, {23, 0x13, 0x02, -1, 0x1F},
    {24, 0x0C, 0x78, -1, 0x18}, {26, 0x1C, 0xC2, -1, 0x0F}, {27, 0x0F, 0x22, -1, 0x07},
    {28, 0x1B, 0x30, -1, 0x17}, {30, 0x1E, 0x82, -1, 0x13}, {31, 0x22, 0x88, -1, 0x0B},
    {32, 0x25, -1, -1, 0x40},   {33, 0x2C, 0x38, -1, 0x42}, {34, 0x2E, 0x70, -1, 0x43},
    {35, 0x07, 0xD0, -1, 0x44}, {36, -1, -1, -1, 0x46},     {37, -1, -1, -1, 0x47},
    {38, -1, -1, -1, 0x4B},
};

TEST(CardPultKeyTables, EveryRowOfTheTableYieldsItsKey) {
  for (const Row& r : kKeyTable) {
    SCOPED_TRACE(r.key);
    if (r.saa7133 >= 0) { EXPECT_EQ(LookUpSaa7133(r.saa7133), InternalByte(r.key)); }
    if (r.usb >= 0) { EXPECT_EQ(LookUpConexantUsb(r.usb), InternalByte(r.key)); }
    if (r.usb2 >= 0) { EXPECT_EQ(LookUpConexantUsb(r.usb2), InternalByte(r.key)); }
    if (r.common >= 0 && r.key != 19) {
      for (CommonRule rule : {CommonRule::Plain, CommonRule::Family7, CommonRule::Family8})
        EXPECT_EQ(LookUpCommon(r.common, rule), InternalByte(r.key));
    }
  }
}

TEST(CardPultKeyTables, EveryRawCodeNotInAColumnYieldsNoKey) {
  std::set<int> saa, usb, common;
  for (const Row& r : kKeyTable) {
    saa.insert(r.saa7133);
    usb.insert(r.usb);
    usb.insert(r.usb2);
    common.insert(r.common);
  }
  for (int raw = 0; raw < 64; ++raw)
    if (!saa.count(raw)) { EXPECT_EQ(LookUpSaa7133(raw), kNoKey) << raw; }
  for (int raw = 0; raw < 256; ++raw)
    if (!usb.count(raw)) { EXPECT_EQ(LookUpConexantUsb(raw), kNoKey) << raw; }
  for (int raw = 1; raw < 128; ++raw)
    if (!common.count(raw)) { EXPECT_EQ(LookUpCommon(raw, CommonRule::Plain), kNoKey) << raw; }
  EXPECT_EQ(kSaa7133TableSize, 34);
  EXPECT_EQ(kConexantUsbTableSize, 34);
  EXPECT_EQ(kCommonTableSize, 37);
}

TEST(CardPultKeyTables, KeysTwentyFiveAndTwentyNineComeFromNoTable) {
  for (int i = 0; i < kSaa7133TableSize; ++i) EXPECT_TRUE(kSaa7133Table[i].key != 25 && kSaa7133Table[i].key != 29);
  for (int i = 0; i < kConexantUsbTableSize; ++i)
    EXPECT_TRUE(kConexantUsbTable[i].key != 25 && kConexantUsbTable[i].key != 29);
  for (int i = 0; i < kCommonTableSize; ++i) EXPECT_TRUE(kCommonTable[i].key != 25 && kCommonTable[i].key != 29);
}

TEST(CardPultKeyTables, ConexantValuesAboveAByteYieldNoKey) {
  EXPECT_EQ(LookUpConexantUsb(0x118), kNoKey);
  EXPECT_EQ(LookUpConexantUsb(0x150), kNoKey);
  EXPECT_EQ(LookUpConexantUsb(0xFFFFFF50), kNoKey);
  EXPECT_EQ(LookUpConexantUsb(0x50), InternalByte(0));
}

TEST(CardPultKeyTables, CommonTableUsesTheLowSevenBits) {
  EXPECT_EQ(LookUpCommon(0x91, CommonRule::Plain), InternalByte(0));
  EXPECT_EQ(LookUpCommon(0x80000011, CommonRule::Family7), InternalByte(0));
}

TEST(CardPultKeyTables, KeyNineteenInTheCommonTable) {
  EXPECT_EQ(LookUpCommon(0x6F, CommonRule::Plain), InternalByte(19));
  EXPECT_EQ(LookUpCommon(0x00, CommonRule::Plain), kNoKey);
  EXPECT_EQ(LookUpCommon(0x6F, CommonRule::Family7), InternalByte(19));
  EXPECT_EQ(LookUpCommon(0x00, CommonRule::Family7), InternalByte(19));
  EXPECT_EQ(LookUpCommon(0x00, CommonRule::Family8), InternalByte(19));
  EXPECT_EQ(LookUpCommon(0x6F, CommonRule::Family8), kNoKey);
  EXPECT_EQ(LookUpCommon(0xEF, CommonRule::Family8), kNoKey);
}

TEST(CardPultKeyTables, InternalByteAndKeyCode) {
  EXPECT_EQ(KeyCodeOf(0xFF), 255);
  EXPECT_EQ(KeyCodeOf(0x80), 0);
  EXPECT_EQ(KeyCodeOf(0x85), 5);
  EXPECT_EQ(KeyCodeOf(0xBF), 63);
  EXPECT_EQ(KeyCodeOf(0x00), 0x80);  // byte - 0x80 modulo 256
  EXPECT_EQ(KeyCodeOf(0x7F), 0xFF);
  EXPECT_EQ(InternalByte(5), 0x85);
}

TEST(CardPultRequests, RegisterRequest) {
  RegisterRequest r = MakeRegisterRequest(kRegisterWrite, 0x118, 0x801F);
  ASSERT_EQ(r.size(), 40u);
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(r[i], 0) << i;
  EXPECT_EQ(ReadU32(&r[24]), 0x31000002u);
  EXPECT_EQ(ReadU32(&r[28]), 0x118u);
  EXPECT_EQ(ReadU32(&r[32]), 0x801Fu);
  EXPECT_EQ(ReadU32(&r[36]), 0u);
  EXPECT_EQ(r[24], 0x02);  // little-endian
  EXPECT_EQ(r[27], 0x31);
  EXPECT_EQ(RegisterRequestValue(r), 0x801Fu);
  EXPECT_EQ(kRegisterInstanceOffset, 24u);
  EXPECT_EQ(ReadU32(&MakeRegisterRequest(kRegisterRead, 0x200, 0)[24]), 0x31000001u);
}

TEST(CardPultRequests, BitFieldRequest) {
  BitFieldRequest r = MakeBitFieldRequest(kBitsWrite, 1, 15, 15);
  ASSERT_EQ(r.size(), 320u);
  EXPECT_EQ(ReadU32(&r[24]), 4u);
  EXPECT_EQ(ReadU32(&r[40]), 1u);
  EXPECT_EQ(ReadU32(&r[52]), 15u);
  EXPECT_EQ(ReadU32(&r[56]), 15u);
  size_t nonZero = 0;
  for (uint8_t b : r) nonZero += b != 0;
  EXPECT_EQ(nonZero, 4u);
  BitFieldRequest read = MakeBitFieldRequest(kBitsRead, 0, 0, 23);
  EXPECT_EQ(ReadU32(&read[24]), 0x10000004u);
  EXPECT_EQ(ReadU32(&read[56]), 23u);
  SetBitFieldValue(read, kNoKeyBitFieldValue);
  EXPECT_EQ(BitFieldRawCode(read), 0xFF);
  SetBitFieldValue(read, 0x0500);
  EXPECT_EQ(BitFieldRawCode(read), 0x05);
  EXPECT_EQ(kBitFieldInstanceOffset, 24u);
}

TEST(CardPultRequests, BitFieldQuery) {
  BitFieldQuery q = MakeBitFieldQuery();
  ASSERT_EQ(q.size(), 328u);
  EXPECT_EQ(ReadU32(&q[24]), 0x1000000Bu);
  EXPECT_EQ(ReadU32(&q[56]), 0u);
  EXPECT_EQ(ReadU32(&q[60]), 23u);
  size_t nonZero = 0;
  for (uint8_t b : q) nonZero += b != 0;
  EXPECT_EQ(nonZero, 3u);  // 0x0B, 0x10 and 23
  WriteU32(&q[68], 0x00123400);
  EXPECT_EQ(BitFieldQueryRawCode(q), 0x34);
  EXPECT_EQ(BitFieldQueryValue(q), 0x00123400u);
}

TEST(CardPultRequests, ByteRequest) {
  ByteRequest r = MakeByteRequest(0xF4, 1);
  ASSERT_EQ(r.size(), 18u);
  EXPECT_EQ(r[0], 0xF4);
  EXPECT_EQ(r[1], 1);
}

TEST(CardPultRequests, ConexantRegisterInstanceIsNineBytesPacked) {
  ConexantRegisterInstance i = MakeConexantRegisterInstance(0x7A, 1, 0x5446);
  ASSERT_EQ(i.size(), 9u);
  const uint8_t expected[9] = {0x7A, 0, 0, 0, 1, 0x46, 0x54, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(i[k], expected[k]) << k;
}

TEST(CardPultVersion, SubBlockName) {
  EXPECT_EQ(StringFileInfoSubBlock(0x0409, 0x04B0, "ProductName"), "\\StringFileInfo\\040904b0\\ProductName");
  EXPECT_EQ(StringFileInfoSubBlock(0x0419, 0x04E3, "ProductName"), "\\StringFileInfo\\041904e3\\ProductName");
  EXPECT_EQ(StringFileInfoSubBlock(0, 0, "X"), "\\StringFileInfo\\00000000\\X");
}

TEST(CardPultVersion, LifeViewProductName) {
  EXPECT_TRUE(NamesLifeView("LifeView TV Tuner driver"));
  EXPECT_TRUE(NamesLifeView("by lifeview"));
  EXPECT_FALSE(NamesLifeView("Philips SAA713x"));
  EXPECT_FALSE(NamesLifeView(""));
  EXPECT_FALSE(NamesLifeView("Life View"));
  // At most 259 bytes are examined.
  EXPECT_TRUE(NamesLifeView(std::string(251, 'x') + "lifeview"));
  EXPECT_FALSE(NamesLifeView(std::string(252, 'x') + "lifeview"));
}

}  // namespace
