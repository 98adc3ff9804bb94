// A device's hardware or compatible IDs, read from a multi-string property whose size is known
// only once a read has failed for want of room.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavrel {

inline constexpr uint32_t kFirstIdListRead = 8192;
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kRegMultiSz = 7;

// What one read of the property reports. size is the byte count returned on success, or the
// size the property needs when the buffer was too small.
struct PropertyRead {
  bool ok;
  uint32_t error;
  uint32_t dataType;
  uint32_t size;
};

// Reads the property into buffer, offering that many bytes.
using PropertyReader = std::function<PropertyRead(uint8_t* buffer, uint32_t offered)>;

// The list's strings in their stored order up to the first empty one; nothing when the
// property cannot be read. A short first read is repeated with the size the property asks for.
std::optional<std::vector<std::string>> ReadDeviceIdList(const PropertyReader& read);

}  // namespace kavrel
