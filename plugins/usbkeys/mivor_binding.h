// mivor.dll, bound at the first nativeRun that finds it and kept for the life of the process.
#pragma once

#include <cstdint>

namespace kavrel {

using SetBaudFunction = int32_t(__stdcall*)(int32_t baud);
using GetInfraCodeFunction = int32_t(__stdcall*)(uint8_t* buffer, int32_t size, int32_t* count);

struct MivorEntries {
  SetBaudFunction setBaud;
  GetInfraCodeFunction getInfraCode;
};

// Both entry points, binding them first if need be; false when the library or an export is missing.
bool bindMivor(MivorEntries& entries);

}  // namespace kavrel
