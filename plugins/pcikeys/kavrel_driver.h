// Requests to the Kavrel driver, which reaches the tuner card's registers for us: mapping the
// card's memory, and reading and writing its registers. A failed register request shows the
// system's text for the error and is otherwise passed over.
#pragma once

#include <windows.h>
#include <winioctl.h>

#include <cstdint>
#include <optional>

namespace kavrel {

inline constexpr DWORD IOCTL_KAVREL_MAP_MEMORY = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x809, METHOD_BUFFERED, FILE_READ_ACCESS);
inline constexpr DWORD IOCTL_KAVREL_READ_DWORD = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x803, METHOD_BUFFERED, FILE_READ_ACCESS);
inline constexpr DWORD IOCTL_KAVREL_READ_BYTE = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x805, METHOD_BUFFERED, FILE_READ_ACCESS);
inline constexpr DWORD IOCTL_KAVREL_WRITE_BYTE = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x804, METHOD_BUFFERED, FILE_WRITE_ACCESS);
static_assert(IOCTL_KAVREL_MAP_MEMORY == 0x226024 && IOCTL_KAVREL_READ_DWORD == 0x22600C &&
              IOCTL_KAVREL_READ_BYTE == 0x226014 && IOCTL_KAVREL_WRITE_BYTE == 0x22A010,
              "the driver's request codes");

// Lets the driver reach length bytes of the card's registers from physical address base.
// Shows nothing: the caller tells the user.
bool MapCardMemory(uint64_t base, uint32_t length);
// The dword register at byte address 4 * index.
std::optional<uint32_t> ReadRegisterDword(uint32_t index);
std::optional<uint8_t> ReadRegisterByte(uint32_t address);
bool WriteRegisterByte(uint32_t address, uint8_t value);
// Changes only the bits of mask to those of value; nothing is written when the read fails.
void ModifyRegisterByte(uint32_t address, uint8_t mask, uint8_t value);

}  // namespace kavrel
