// Tuner card discovery through SetupAPI and the Configuration Manager.
#include "tuner_card.h"

#include <cfgmgr32.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "device_id_list.h"
#include "diagnostics.h"
#include "id_pattern.h"
#include "pcikeys_boxes.h"
#include "resource_choice.h"

namespace kavrel {

// Shared by discovery, the driver requests and the receive loop. FindTunerCard walks the present
// devices, ReadCardResources leaves the memory base and length here, and OpenKavrelDriver then
// stores the handle that the requests load. The base must be known before the driver is opened,
// and the handle may be closed and opened again while the base stays.
TunerCardState tunerCard;

namespace {

const char* const kTunerCardIds[] = {"PCI\\VEN_1131&DEV_713*", nullptr};

// The device-interface class under which the Kavrel driver registers its device.
const GUID kKavrelDriverInterface = {0x535CAE3D, 0xA1A4, 0x4320, {0xB1, 0xF7, 0x1F, 0x65, 0xEC, 0x5D, 0xDE, 0x5C}};

struct FreeMemory {
  void operator()(void* p) const { std::free(p); }
};

// A device whose list could not be read matches nothing. The pattern table must end with a null,
// which is what stops the inner loop.
bool anyIdMatches(const std::optional<std::vector<std::string>>& ids, const char* const* patterns) {
  if (!ids) return false;
  for (const std::string& id : *ids)
    for (const char* const* pattern = patterns; *pattern; ++pattern)
      if (MatchIdPattern(id.c_str(), *pattern)) return true;
  return false;
}

std::optional<std::vector<std::string>> readIds(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property) {
  return ReadDeviceIdList([&](uint8_t* buffer, uint32_t offered) {
    DWORD type = 0;
    DWORD size = 0;
    const BOOL ok = SetupDiGetDeviceRegistryPropertyA(set, device, property, &type, buffer, offered, &size);
    // The error is fetched at once, before another call can replace it, and is 0 on success so
    // that a stale code is not passed on.
    return PropertyRead{ok != FALSE, ok ? 0 : GetLastError(), type, size};
  });
}

// A 64-bit address as at least eight lower-case hex digits, in 32-bit halves: the C runtime of
// older Windows does not print 64-bit integers.
struct HexAddress {
  // The low half is padded to eight digits so that its leading zeros survive: 0x100000FEB gives
  // "100000feb", and 0xFEB gives "00000feb".
  explicit HexAddress(uint64_t address) {
    const auto high = static_cast<unsigned long>(address >> 32);
    const auto low = static_cast<unsigned long>(address & 0xFFFFFFFFu);
    if (high)
      std::snprintf(text, sizeof text, "%lx%08lx", high, low);
    else
      std::snprintf(text, sizeof text, "%08lx", low);
  }
  // Sixteen digits and the terminating null.
  char text[17];
};

ULONG configurationFlag(Configuration c) {
  switch (c) {
    case Configuration::Allocated:
      return ALLOC_LOG_CONF;
    case Configuration::Forced:
      return FORCED_LOG_CONF;
    case Configuration::Boot:
      break;
  }
  return BOOT_LOG_CONF;
}

// Prints a memory or interrupt descriptor and records the memory range in tunerCard. Other types
// get a header size of 0 and are passed over, as is a descriptor that cannot be read, so the walk
// goes on.
void readDescriptor(RES_DES descriptor, RESOURCEID type, HMACHINE machine) {
  ULONG size = 0;
  if (CM_Get_Res_Des_Data_Size_Ex(&size, descriptor, 0, machine) != CR_SUCCESS) return;
  // Data shorter than its header would be read beyond the buffer.
  const ULONG header = type == ResType_Mem ? sizeof(MEM_DES) : type == ResType_IRQ ? sizeof(IRQ_DES) : 0;
  if (header == 0 || size < header) return;
  std::unique_ptr<void, FreeMemory> data(std::malloc(size));
  if (!data || CM_Get_Res_Des_Data_Ex(descriptor, data.get(), size, 0, machine) != CR_SUCCESS) return;
  if (type == ResType_Mem) {
    const auto* memory = static_cast<const MEM_DES*>(data.get());
    if (!isNonEmptyRange(memory->MD_Alloc_Base, memory->MD_Alloc_End)) return;
    printDiagnostic("MEM : %s-%s\n", HexAddress(memory->MD_Alloc_Base).text, HexAddress(memory->MD_Alloc_End).text);
    // Each further non-empty range replaces the one before, so the last one read is what
    // FindTunerCard sees.
    tunerCard.memoryBase = memory->MD_Alloc_Base;
    tunerCard.mappingLength = kMappingLength;
  } else {
    printDiagnostic("IRQ : %u\n", static_cast<unsigned>(static_cast<const IRQ_DES*>(data.get())->IRQD_Alloc_Num));
  }
}

// Each descriptor handle goes once the next one is in hand; the last one after the walk.
void walkDescriptors(LOG_CONF configuration, RESOURCEID type, HMACHINE machine) {
  // The walk starts from the configuration's own handle, which is not a descriptor. holding stays
  // false until a real descriptor is in hand, so the configuration is left for ReadCardResources
  // to free.
  RES_DES current = static_cast<RES_DES>(configuration);
  bool holding = false;
  RES_DES next = 0;
  while (CM_Get_Next_Res_Des_Ex(&next, current, type, nullptr, 0, machine) == CR_SUCCESS) {
    if (holding) CM_Free_Res_Des_Handle(current);
    current = next;
    holding = true;
    readDescriptor(current, type, machine);
  }
  if (holding) CM_Free_Res_Des_Handle(current);
}

}  // namespace

void FindMatchingDevices(const char* const* patterns, MatchingDeviceAction action, void* context) {
  HDEVINFO set = SetupDiGetClassDevsExA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT, nullptr, nullptr,
                                        nullptr);
  if (set == INVALID_HANDLE_VALUE) return;
  // SetupAPI checks cbSize to learn the structure's version and refuses the call when it is not
  // set.
  SP_DEVINFO_LIST_DETAIL_DATA_A detail{};
  detail.cbSize = sizeof detail;
  if (SetupDiGetDeviceInfoListDetailA(set, &detail)) {
    for (DWORD index = 0;; ++index) {
      SP_DEVINFO_DATA device{};
      device.cbSize = sizeof device;
      if (!SetupDiEnumDeviceInfo(set, index, &device)) break;
      // The compatible IDs are read only when no hardware ID matches.
      const bool matches = anyIdMatches(readIds(set, &device, SPDRP_HARDWAREID), patterns) ||
                           anyIdMatches(readIds(set, &device, SPDRP_COMPATIBLEIDS), patterns);
      if (matches && action(set, &device, index, context) != 0) break;
    }
  }
  SetupDiDestroyDeviceInfoList(set);
}

// Returns 0 on failure as well as success, so FindMatchingDevices carries on to the remaining
// matching devices. The result is passed on through tunerCard, not through the return value.
int ReadCardResources(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD, void*) {
  SP_DEVINFO_LIST_DETAIL_DATA_A detail{};
  detail.cbSize = sizeof detail;
  if (!SetupDiGetDeviceInfoListDetailA(set, &detail)) return 0;
  // The Configuration Manager calls below must all be given the machine that the device set
  // belongs to.
  const HMACHINE machine = detail.RemoteMachineHandle;
  ULONG status = 0;
  ULONG problem = 0;
  if (CM_Get_DevNode_Status_Ex(&status, &problem, device->DevInst, 0, machine) != CR_SUCCESS) return 0;

  const ConfigurationOrder order = configurationsToTry(status, problem);
  LOG_CONF configuration = 0;
  bool obtained = false;
  // Stops at the first configuration obtained, so at most one handle is open and needs freeing
  // after the walks.
  for (size_t i = 0; i < order.count && !obtained; ++i)
    obtained = CM_Get_First_Log_Conf_Ex(&configuration, device->DevInst, configurationFlag(order.tried[i]), machine) ==
               CR_SUCCESS;
  if (!obtained) return 0;
  for (RESOURCEID type : {ResType_Mem, ResType_IO, ResType_DMA, ResType_IRQ}) walkDescriptors(configuration, type, machine);
  CM_Free_Log_Conf_Handle(configuration);
  return 0;
}

int OpenKavrelDriver() {
  HDEVINFO set = SetupDiGetClassDevsA(&kKavrelDriverInterface, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return 0;
  SP_DEVICE_INTERFACE_DATA found{};
  found.cbSize = sizeof found;
  if (!SetupDiEnumDeviceInterfaces(set, nullptr, &kKavrelDriverInterface, 0, &found)) {
    // No driver yet: the map request will fail and say so.
    SetupDiDestroyDeviceInfoList(set);
    // tunerCard.driver stays null here, yet the caller goes on. MapCardMemory then fails on the
    // null handle, and the user is told to install the driver instead of being told that the card
    // is missing.
    return 1;
  }
  DWORD required = 0;
  // This call is expected to fail for want of a buffer; it is made only to learn the size, which
  // includes the device path.
  SetupDiGetDeviceInterfaceDetailA(set, &found, nullptr, 0, &required, nullptr);
  std::unique_ptr<SP_DEVICE_INTERFACE_DETAIL_DATA_A, FreeMemory> detail;
  if (required >= sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
    detail.reset(static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(std::calloc(required, 1)));
  HANDLE driver = INVALID_HANDLE_VALUE;
  // Stands when no buffer was made, as no later call then sets an error.
  DWORD error = ERROR_NOT_ENOUGH_MEMORY;
  if (detail) {
    // cbSize is the size of the fixed structure, not of the larger buffer that also holds the
    // path.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    if (SetupDiGetDeviceInterfaceDetailA(set, &found, detail.get(), required, nullptr, nullptr))
      driver = CreateFileA(detail->DevicePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Saved before the buffer and the device set are released, since those calls may change the
    // last error. It covers a failed path lookup as well as a failed open.
    error = GetLastError();
  }
  detail.reset();
  SetupDiDestroyDeviceInfoList(set);
  if (driver == INVALID_HANDLE_VALUE) {
    ShowSystemError(error);
    return 0;
  }
  tunerCard.driver.store(driver);
  return 1;
}

void closeKavrelDriver() {
  // Exchanging rather than loading and then clearing lets only one caller get the handle, so it is
  // closed once, and a second call does nothing.
  HANDLE driver = tunerCard.driver.exchange(nullptr);
  if (driver) CloseHandle(driver);
}

// On both failures discoveryResult stays 0, so later calls return 0 at once without showing a box
// again. After a success they return 1 even if the driver has since been closed; the receive
// sequence checks the handle itself and reopens it.
int FindTunerCard() {
  if (tunerCard.discoveryDone) return tunerCard.discoveryResult;
  tunerCard.discoveryDone = 1;  // a failed discovery is never repeated
  FindMatchingDevices(kTunerCardIds, &ReadCardResources, nullptr);
  if (tunerCard.memoryBase == 0) {
    printDiagnostic("VIDCHIP chip not found\n");
    return 0;
  }
  if (!OpenKavrelDriver()) {
    showTunerCardMissingBox();
    printDiagnostic("Device not installed\n");
    return 0;
  }
  // Only the low 32 bits are printed; the full base stays in tunerCard.
  printDiagnostic("save_mem_base = %08lx\n", static_cast<unsigned long>(tunerCard.memoryBase & 0xFFFFFFFFu));
  tunerCard.discoveryResult = 1;
  return 1;
}

}  // namespace kavrel
