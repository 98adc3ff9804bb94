// The key tables of the card families and the internal byte that every family reader
// hands to GetCode: 0xFF for no key, otherwise 0x80 plus the key code (modulo 256).
#pragma once

#include <cstdint>

namespace cardpult {

constexpr uint8_t kNoKey = 0xFF;

// A key table row: the key code and the raw code that yields it.
struct KeyRow {
  uint8_t key;
  uint32_t raw;
};

// The three tables, one row per (key, raw code); a key with two raw codes
// has two rows. The common table's key 19 rows are those of families 5 and 6 (raw 0x6F).
extern const KeyRow kSaa7133Table[];
extern const int kSaa7133TableSize;
extern const KeyRow kConexantUsbTable[];
extern const int kConexantUsbTableSize;
extern const KeyRow kCommonTable[];
extern const int kCommonTableSize;

// How the common table treats key 19: families 5 and 6 (0x6F), family 7 (0x6F or 0x00),
// family 8 (0x00 only; 0x6F yields no key).
enum class CommonRule { Plain, Family7, Family8 };

// Each lookup returns the internal byte: kNoKey, or 0x80 + key code.
uint8_t LookUpSaa7133(uint32_t code6);               // the 6-bit GPIO value (0 to 63)
uint8_t LookUpConexantUsb(uint32_t value);           // the whole value; above 0xFF no key
uint8_t LookUpCommon(uint32_t value, CommonRule rule);  // the value's low 7 bits

// The internal byte for key code v, and the key code GetCode writes for an internal byte.
inline uint8_t InternalByte(uint32_t keyCode) { return uint8_t(0x80 + keyCode); }
inline uint8_t KeyCodeOf(uint8_t internal) { return internal == kNoKey ? 255 : uint8_t(internal - 0x80); }

}  // namespace cardpult
