// CConexantBoard: finds the Conexant capture devices by their registry names, holds a
// filter graph of its own around the capture filter and reads chip registers through it.
#pragma once

#include <cstdint>
#include <string>

#include "card_platform.h"

namespace cardpult {

// Search results of Init.
constexpr int32_t kConexantPciFound = 0;
constexpr int32_t kConexantUsbFound = 1;
constexpr int32_t kConexantBothFound = 2;
constexpr int32_t kConexantNoneFound = 3;

constexpr uint32_t kConexantChipAddress = 0x7A;
constexpr uint32_t kConexantUsbChipAddress = 0xFA;
constexpr uint8_t kConexantUsbAccess = 2;
constexpr uint32_t kConexantRegisterProperty = 20;
constexpr uint32_t kConexantWakeMs = 5000;

// The name buffer of FindFilterByName is 80 bytes: a name of 80 bytes or more never matches.
constexpr size_t kConexantNameBuffer = 80;

class ConexantBoard {
 public:
  explicit ConexantBoard(Platform& platform) : platform_(platform) {}
  ~ConexantBoard() { ReleaseGraph(); }
  ConexantBoard(const ConexantBoard&) = delete;
  ConexantBoard& operator=(const ConexantBoard&) = delete;

  void Init();
  // Reads one register; the value is always written (the preset, or what the driver left).
  bool ReadRegister(uint32_t reg, uint32_t* value, uint32_t access);

  void LoadFriendlyNames();
  void BuildGraph();
  void ReleaseGraph();
  // Binds the capture filter of the index-th device (from 0) whose friendly name is name.
  bool FindFilterByName(const std::string& name, int32_t index, Handle* filter);

  int32_t usbMode = 0;
  int32_t searchResult = kConexantNoneFound;
  Handle graph = nullptr;
  Handle captureFilter = nullptr;
  Handle filterGraph = nullptr;
  Handle propertySet = nullptr;
  bool eventHandle = false;  // the graph's event handle was obtained (never waited on)
  uint32_t chipAddress = kConexantChipAddress;
  int32_t deviceIndex = 0;
  std::string pciName;
  std::string usbName;

 private:
  Platform& platform_;
};

}  // namespace cardpult
