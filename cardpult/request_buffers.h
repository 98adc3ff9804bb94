// The fixed layouts of the capture drivers' requests, built and read by small functions. Multi-byte fields are
// little-endian 32-bit unsigned integers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cardpult {

uint32_t ReadU32(const uint8_t* bytes);
void WriteU32(uint8_t* bytes, uint32_t value);

// Family 2's register request: 40 bytes; bytes 24-39 are its instance data.
constexpr uint32_t kRegisterRead = 0x31000001;
constexpr uint32_t kRegisterWrite = 0x31000002;
using RegisterRequest = std::array<uint8_t, 40>;
constexpr size_t kRegisterInstanceOffset = 24;
RegisterRequest MakeRegisterRequest(uint32_t command, uint32_t reg, uint32_t value);
inline uint32_t RegisterRequestValue(const RegisterRequest& r) { return ReadU32(&r[32]); }

// Family 2's bit-field request: 320 bytes; bytes 24-319 are its instance data.
constexpr uint32_t kBitsWrite = 4;
constexpr uint32_t kBitsRead = 0x10000004;
using BitFieldRequest = std::array<uint8_t, 320>;
constexpr size_t kBitFieldInstanceOffset = 24;
BitFieldRequest MakeBitFieldRequest(uint32_t command, uint32_t value, uint32_t firstBit, uint32_t lastBit);
inline uint32_t BitFieldValue(const BitFieldRequest& r) { return ReadU32(&r[40]); }
inline void SetBitFieldValue(BitFieldRequest& r, uint32_t value) { WriteU32(&r[40], value); }
inline uint8_t BitFieldRawCode(const BitFieldRequest& r) { return r[41]; }
// The value that stands for "no key" (its byte 41 is 0xFF).
constexpr uint32_t kNoKeyBitFieldValue = 0x001FFFFC;

// Family 1's bit-field query: 328 bytes, instance and data alike.
using BitFieldQuery = std::array<uint8_t, 328>;
BitFieldQuery MakeBitFieldQuery();
inline uint32_t BitFieldQueryValue(const BitFieldQuery& q) { return ReadU32(&q[68]); }
inline uint8_t BitFieldQueryRawCode(const BitFieldQuery& q) { return q[69]; }

// Family 6's byte request: 18 bytes, instance and data alike.
using ByteRequest = std::array<uint8_t, 18>;
ByteRequest MakeByteRequest(uint8_t address, uint8_t count);

// The Conexant register instance: 9 bytes packed (chip address, access byte, register).
using ConexantRegisterInstance = std::array<uint8_t, 9>;
ConexantRegisterInstance MakeConexantRegisterInstance(uint32_t chipAddress, uint8_t access, uint32_t reg);

}  // namespace cardpult
