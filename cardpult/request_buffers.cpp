// The capture drivers' request layouts.
#include "request_buffers.h"

namespace cardpult {

// Stores and reads the drivers' fields byte by byte, so neither host byte order nor alignment
// matters: 0x12345678 is stored as 78 56 34 12. Each builder starts from a zeroed array, so bytes
// it does not set are 0.
uint32_t ReadU32(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteU32(uint8_t* b, uint32_t v) {
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
  b[2] = uint8_t(v >> 16);
  b[3] = uint8_t(v >> 24);
}

RegisterRequest MakeRegisterRequest(uint32_t command, uint32_t reg, uint32_t value) {
  RegisterRequest r{};
  WriteU32(&r[24], command);
  WriteU32(&r[28], reg);
  WriteU32(&r[32], value);
  return r;
}

BitFieldRequest MakeBitFieldRequest(uint32_t command, uint32_t value, uint32_t firstBit, uint32_t lastBit) {
  BitFieldRequest r{};
  WriteU32(&r[24], command);
  WriteU32(&r[40], value);
  WriteU32(&r[52], firstBit);
  WriteU32(&r[56], lastBit);
  return r;
}

BitFieldQuery MakeBitFieldQuery() {
  BitFieldQuery q{};
  WriteU32(&q[24], 0x1000000B);
  WriteU32(&q[56], 0);
  WriteU32(&q[60], 23);
  return q;
}

ByteRequest MakeByteRequest(uint8_t address, uint8_t count) {
  ByteRequest r{};
  r[0] = address;
  r[1] = count;
  return r;
}

ConexantRegisterInstance MakeConexantRegisterInstance(uint32_t chipAddress, uint8_t access, uint32_t reg) {
  ConexantRegisterInstance i{};
  WriteU32(&i[0], chipAddress);
  i[4] = access;
  // The register follows the single access byte, so it starts at the odd offset 5 and fills bytes
  // 5 to 8, the last of the nine.
  WriteU32(&i[5], reg);
  return i;
}

}  // namespace cardpult
