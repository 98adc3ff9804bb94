// The key tables: raw codes of each family's remote receiver to the common key codes.
#include "key_tables.h"

namespace cardpult {

// Translates raw remote codes into internal key bytes through three constant tables, one lookup
// function for each. Each public lookup first narrows or checks its input, then LookUp scans the
// table row by row and adds 0x80 to the key it finds. A raw code occurs at most once within a
// table, so row order does not affect the result. For example, raw 0x15 in this table is key 1 and
// comes back as 0x81.
const KeyRow kSaa7133Table[] = {
    {0, 0x36},  {1, 0x15},  {2, 0x16},  {3, 0x17},  {4, 0x3E},  {5, 0x0D},  {6, 0x11},  {7, 0x09},
    {8, 0x06},  {9, 0x35},  {10, 0x37}, {11, 0x02}, {12, 0x05}, {13, 0x18}, {14, 0x29}, {15, 0x28},
    {16, 0x1D}, {17, 0x2F}, {18, 0x12}, {19, 0x04}, {20, 0x23}, {21, 0x01}, {22, 0x3F}, {23, 0x13},
    {24, 0x0C}, {26, 0x1C}, {27, 0x0F}, {28, 0x1B}, {30, 0x1E}, {31, 0x22}, {32, 0x25}, {33, 0x2C},
    {34, 0x2E}, {35, 0x07},
};
const int kSaa7133TableSize = sizeof(kSaa7133Table) / sizeof(kSaa7133Table[0]);

const KeyRow kConexantUsbTable[] = {
    {0, 0x50},  {1, 0x80},  {2, 0x40},  {3, 0xC0},  {4, 0x20},  {5, 0xA0},  {6, 0x60},  {7, 0xE0},
    {8, 0x10},  {9, 0x90},  {10, 0xC8}, {11, 0xD8}, {12, 0x58}, {13, 0xB8}, {14, 0x98}, {15, 0x42},
    {16, 0x28}, {17, 0xF0}, {18, 0x48}, {19, 0x18}, {19, 0xE8}, {20, 0xA8}, {21, 0xF8}, {22, 0x08},
    {23, 0x02}, {24, 0x78}, {26, 0xC2}, {27, 0x22}, {28, 0x30}, {30, 0x82}, {31, 0x88}, {33, 0x38},
    {34, 0x70}, {35, 0xD0},
};
const int kConexantUsbTableSize = sizeof(kConexantUsbTable) / sizeof(kConexantUsbTable[0]);

const KeyRow kCommonTable[] = {
    {0, 0x11},  {1, 0x04},  {2, 0x05},  {3, 0x06},  {4, 0x08},  {5, 0x09},  {6, 0x0A},  {7, 0x0C},
    {8, 0x0D},  {9, 0x0E},  {10, 0x10}, {11, 0x15}, {12, 0x1A}, {13, 0x48}, {14, 0x45}, {15, 0x49},
    {16, 0x4A}, {17, 0x1B}, {18, 0x03}, {19, 0x6F}, {20, 0x12}, {21, 0x1D}, {22, 0x19}, {23, 0x1F},
    {24, 0x18}, {26, 0x0F}, {27, 0x07}, {28, 0x17}, {30, 0x13}, {31, 0x0B}, {32, 0x40}, {33, 0x42},
    {34, 0x43}, {35, 0x44}, {36, 0x46}, {37, 0x47}, {38, 0x4B},
};
const int kCommonTableSize = sizeof(kCommonTable) / sizeof(kCommonTable[0]);

namespace {

uint8_t LookUp(const KeyRow* table, int size, uint32_t raw) {
  for (int i = 0; i < size; ++i)
    if (table[i].raw == raw) return InternalByte(table[i].key);
  // A raw code without a row ends here. Key codes must stay below 127, because 0x80 + 127 would
  // equal kNoKey.
  return kNoKey;
}

}  // namespace

uint8_t LookUpSaa7133(uint32_t code6) { return LookUp(kSaa7133Table, kSaa7133TableSize, code6); }

uint8_t LookUpConexantUsb(uint32_t value) {
  if (value > 0xFF) return kNoKey;
  return LookUp(kConexantUsbTable, kConexantUsbTableSize, value);
}

uint8_t LookUpCommon(uint32_t value, CommonRule rule) {
  // Bit 7 and everything above it are dropped: 0x91 becomes 0x11, which is key 0 and returns 0x80.
  const uint32_t raw = value & 0x7F;
  if (rule == CommonRule::Family8) {
    // This must come before the scan, since the table has a 0x6F row that would return key 19.
    if (raw == 0x6F) return kNoKey;
    if (raw == 0x00) return InternalByte(19);
  }
  if (rule == CommonRule::Family7 && raw == 0x00) return InternalByte(19);
  return LookUp(kCommonTable, kCommonTableSize, raw);
}

}  // namespace cardpult
