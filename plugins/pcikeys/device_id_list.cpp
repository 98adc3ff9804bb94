// Reading a device-ID list.
#include "device_id_list.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kavrel {
namespace {

// Two spare bytes behind what is offered, for the two zeros that end the list whatever came.
constexpr uint32_t kSpare = 2;

struct FreeBuffer {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeBuffer>;

Buffer allocate(uint32_t offered) {
  return Buffer(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(offered) + kSpare, 1)));
}

}  // namespace

std::optional<std::vector<std::string>> ReadDeviceIdList(const PropertyReader& read) {
  uint32_t offered = kFirstIdListRead;
  Buffer buffer = allocate(offered);
  if (!buffer) return std::nullopt;
  PropertyRead result = read(buffer.get(), offered);
  while (!result.ok && result.error == kErrorInsufficientBuffer && result.dataType == kRegMultiSz) {
    // A size no larger than the last offer would ask for the same read again, for ever.
    if (result.size <= offered || result.size > UINT32_MAX - kSpare) return std::nullopt;
    offered = result.size;
    buffer = allocate(offered);
    if (!buffer) return std::nullopt;
    result = read(buffer.get(), offered);
  }
  if (!result.ok) return std::nullopt;

  const uint32_t size = result.size < offered ? result.size : offered;
  uint8_t* data = buffer.get();
  data[size] = 0;
  data[size + 1] = 0;
  std::vector<std::string> ids;
  for (size_t at = 0; data[at] != 0;) {
    const char* id = reinterpret_cast<const char*>(data + at);
    const size_t length = std::strlen(id);
    ids.emplace_back(id, length);
    at += length + 1;
  }
  return ids;
}

}  // namespace kavrel
