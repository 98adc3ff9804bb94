// The tuner machine's devices as SetupAPI and the Configuration Manager show them.
#include <windows.h>
#include <cfgmgr32.h>
#include <setupapi.h>

#include <cstddef>
#include <cstring>

#include "tuner_machine.h"

namespace tunercard {

extern TunerMachine* activeMachine;

namespace {

const HDEVINFO kAllDevices = reinterpret_cast<HDEVINFO>(0xD5E70001);
const HDEVINFO kDriverInterfaces = reinterpret_cast<HDEVINFO>(0xD5E70002);
const HMACHINE kMachine = reinterpret_cast<HMACHINE>(0x4D4C);  // not the local null, so its passing shows
const DEVINST kFirstDevInst = 100;
const GUID kKavrelInterface = {0x535CAE3D, 0xA1A4, 0x4320, {0xB1, 0xF7, 0x1F, 0x65, 0xEC, 0x5D, 0xDE, 0x5C}};

std::string multiString(const std::vector<std::string>& ids) {
  std::string s;
  for (const std::string& id : ids) s += id + '\0';
  return s + '\0';
}

}  // namespace

struct DeviceTreeStubs {
  static TunerMachine& m() { return *activeMachine; }
  using Lock = std::lock_guard<std::recursive_mutex>;

  static const Device* device(DEVINST instance) {
    if (instance < kFirstDevInst || instance - kFirstDevInst >= m().devices.size()) return nullptr;
    return &m().devices[instance - kFirstDevInst];
  }
  static bool machineRight(HMACHINE machine, const char* call) {
    if (machine == kMachine) return true;
    m().fault(std::string(call) + " without the set's machine handle");
    return false;
  }

  static HDEVINFO WINAPI getClassDevsExA(const GUID* cls, PCSTR enumerator, HWND parent, DWORD flags, HDEVINFO set,
                                         PCSTR machine, PVOID reserved) {
    Lock lock(m().mutex_);
    if (cls || enumerator || parent || set || machine || reserved || flags != (DIGCF_ALLCLASSES | DIGCF_PRESENT))
      m().fault("SetupDiGetClassDevsExA asked for something other than all present devices here");
    ++m().record_.allDeviceSets;
    ++m().record_.setsOpen;
    return kAllDevices;
  }

  static HDEVINFO WINAPI getClassDevsA(const GUID* cls, PCSTR enumerator, HWND parent, DWORD flags) {
    Lock lock(m().mutex_);
    if (!cls || std::memcmp(cls, &kKavrelInterface, sizeof(GUID)) != 0 || enumerator || parent ||
        flags != (DIGCF_DEVICEINTERFACE | DIGCF_PRESENT))
      m().fault("SetupDiGetClassDevsA asked for something other than the driver's present interfaces");
    ++m().record_.interfaceSets;
    if (m().driverInterface == DriverInterface::ClassCannotBeListed) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    ++m().record_.setsOpen;
    return kDriverInterfaces;
  }

  static BOOL WINAPI destroyDeviceInfoList(HDEVINFO set) {
    Lock lock(m().mutex_);
    if (set != kAllDevices && set != kDriverInterfaces) {
      m().fault("SetupDiDestroyDeviceInfoList of no set");
      return FALSE;
    }
    --m().record_.setsOpen;
    return TRUE;
  }

  static BOOL WINAPI getDeviceInfoListDetailA(HDEVINFO set, SP_DEVINFO_LIST_DETAIL_DATA_A* detail) {
    if (set != kAllDevices || detail == nullptr || detail->cbSize != sizeof *detail) {
      m().fault("SetupDiGetDeviceInfoListDetailA with a wrong set or record");
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    detail->RemoteMachineHandle = kMachine;
    detail->RemoteMachineName[0] = '\0';
    return TRUE;
  }

  static BOOL WINAPI enumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* data) {
    Lock lock(m().mutex_);
    if (set != kAllDevices || data == nullptr || data->cbSize != sizeof *data) {
      m().fault("SetupDiEnumDeviceInfo with a wrong set or record");
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (index >= m().devices.size()) {
      SetLastError(ERROR_NO_MORE_ITEMS);
      return FALSE;
    }
    data->DevInst = kFirstDevInst + index;
    return TRUE;
  }

  static BOOL WINAPI getDeviceRegistryPropertyA(HDEVINFO set, SP_DEVINFO_DATA* data, DWORD property, DWORD* type,
                                                BYTE* buffer, DWORD size, DWORD* required) {
    Lock lock(m().mutex_);
    const Device* d = data ? device(data->DevInst) : nullptr;
    if (set != kAllDevices || d == nullptr || (property != SPDRP_HARDWAREID && property != SPDRP_COMPATIBLEIDS)) {
      m().fault("SetupDiGetDeviceRegistryPropertyA of something other than a device's IDs");
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const std::vector<std::string>& ids = property == SPDRP_HARDWAREID ? d->hardwareIds : d->compatibleIds;
    if (ids.empty()) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    m().record_.idListOffers.push_back(size);
    const std::string value = multiString(ids);
    if (type) *type = REG_MULTI_SZ;
    if (required) *required = static_cast<DWORD>(value.size());
    if (value.size() > size || buffer == nullptr) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(buffer, value.data(), value.size());
    return TRUE;
  }

  static BOOL WINAPI enumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* data, const GUID* cls, DWORD index,
                                          SP_DEVICE_INTERFACE_DATA* found) {
    if (set != kDriverInterfaces || data || !cls || std::memcmp(cls, &kKavrelInterface, sizeof(GUID)) != 0 ||
        found == nullptr || found->cbSize != sizeof *found) {
      m().fault("SetupDiEnumDeviceInterfaces with a wrong set, class or record");
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (m().driverInterface != DriverInterface::Present || index > 0) {
      SetLastError(ERROR_NO_MORE_ITEMS);
      return FALSE;
    }
    found->InterfaceClassGuid = kKavrelInterface;
    found->Flags = SPINT_ACTIVE;
    found->Reserved = 0;
    return TRUE;
  }

  static BOOL WINAPI getDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* found,
                                               SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD size, DWORD* required,
                                               SP_DEVINFO_DATA*) {
    if (set != kDriverInterfaces || found == nullptr) {
      m().fault("SetupDiGetDeviceInterfaceDetailA with a wrong set");
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const DWORD needed =
        static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + std::strlen(TunerMachine::kDriverPath) + 1);
    if (required) *required = needed;
    if (detail == nullptr || size < needed) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) {
      m().fault("SetupDiGetDeviceInterfaceDetailA with a wrong cbSize");
      SetLastError(ERROR_INVALID_USER_BUFFER);
      return FALSE;
    }
    std::strcpy(detail->DevicePath, TunerMachine::kDriverPath);
    return TRUE;
  }

  static CONFIGRET WINAPI getDevNodeStatusEx(ULONG* status, ULONG* problem, DEVINST instance, ULONG, HMACHINE machine) {
    Lock lock(m().mutex_);
    const Device* d = device(instance);
    if (!machineRight(machine, "CM_Get_DevNode_Status_Ex") || d == nullptr) return CR_INVALID_DEVNODE;
    *status = d->status;
    *problem = d->problem;
    return CR_SUCCESS;
  }

  static CONFIGRET WINAPI getFirstLogConfEx(LOG_CONF* configuration, DEVINST instance, ULONG flags, HMACHINE machine) {
    Lock lock(m().mutex_);
    const Device* d = device(instance);
    if (!machineRight(machine, "CM_Get_First_Log_Conf_Ex") || d == nullptr) return CR_INVALID_DEVNODE;
    const std::optional<Resources>* kind = nullptr;
    const char* name = "";
    if (flags == ALLOC_LOG_CONF) kind = &d->allocated, name = "allocated";
    if (flags == FORCED_LOG_CONF) kind = &d->forced, name = "forced";
    if (flags == BOOT_LOG_CONF) kind = &d->boot, name = "boot";
    if (kind == nullptr) {
      m().fault("CM_Get_First_Log_Conf_Ex of an unexpected kind");
      return CR_INVALID_FLAG;
    }
    if (!*kind) return CR_NO_MORE_LOG_CONF;
    const uintptr_t handle = m().nextHandle_++;
    m().logConfs_[handle] = {static_cast<size_t>(instance - kFirstDevInst), &**kind};
    ++m().record_.logConfsOpen;
    m().record_.configurationsHandedOut.push_back(name);
    if (configuration) *configuration = handle;
    return CR_SUCCESS;
  }

  static size_t countOf(const Resources& r, RESOURCEID type) {
    return type == ResType_Mem ? r.memory.size() : type == ResType_IRQ ? r.interrupts.size() : 0;
  }

  static CONFIGRET WINAPI getNextResDesEx(RES_DES* next, RES_DES current, RESOURCEID type, RESOURCEID* typeFound, ULONG,
                                          HMACHINE machine) {
    Lock lock(m().mutex_);
    if (!machineRight(machine, "CM_Get_Next_Res_Des_Ex")) return CR_INVALID_MACHINENAME;
    TunerMachine::OpenDescriptor d{};
    auto configuration = m().logConfs_.find(current);
    auto descriptor = m().resDes_.find(current);
    if (configuration != m().logConfs_.end()) {
      d = {configuration->second.device, configuration->second.resources, type, 0};
    } else if (descriptor != m().resDes_.end()) {
      if (descriptor->second.type != type) m().fault("CM_Get_Next_Res_Des_Ex changed type in the middle of a walk");
      d = descriptor->second;
      ++d.position;
    } else {
      m().fault("CM_Get_Next_Res_Des_Ex from a handle that is not open");
      return CR_INVALID_RES_DES;
    }
    if (d.position >= countOf(*d.resources, type)) return CR_NO_MORE_RES_DES;
    const uintptr_t handle = m().nextHandle_++;
    m().resDes_[handle] = d;
    ++m().record_.resDesOpen;
    *next = handle;
    if (typeFound) *typeFound = type;
    return CR_SUCCESS;
  }

  static ULONG dataSize(RESOURCEID type) { return type == ResType_Mem ? sizeof(MEM_RESOURCE) : sizeof(IRQ_RESOURCE); }

  static CONFIGRET WINAPI getResDesDataSizeEx(ULONG* size, RES_DES descriptor, ULONG, HMACHINE machine) {
    Lock lock(m().mutex_);
    auto d = m().resDes_.find(descriptor);
    if (!machineRight(machine, "CM_Get_Res_Des_Data_Size_Ex") || d == m().resDes_.end()) return CR_INVALID_RES_DES;
    *size = dataSize(d->second.type);
    return CR_SUCCESS;
  }

  static CONFIGRET WINAPI getResDesDataEx(RES_DES descriptor, void* buffer, ULONG size, ULONG, HMACHINE machine) {
    Lock lock(m().mutex_);
    auto found = m().resDes_.find(descriptor);
    if (!machineRight(machine, "CM_Get_Res_Des_Data_Ex") || found == m().resDes_.end()) return CR_INVALID_RES_DES;
    const TunerMachine::OpenDescriptor& d = found->second;
    if (size < dataSize(d.type)) return CR_BUFFER_SMALL;
    std::memset(buffer, 0, size);
    if (d.type == ResType_Mem) {
      auto* memory = static_cast<MEM_RESOURCE*>(buffer);
      memory->MEM_Header.MD_Type = MType_Range;
      memory->MEM_Header.MD_Alloc_Base = d.resources->memory[d.position].base;
      memory->MEM_Header.MD_Alloc_End = d.resources->memory[d.position].end;
    } else {
      auto* irq = static_cast<IRQ_RESOURCE*>(buffer);
      irq->IRQ_Header.IRQD_Type = IRQType_Range;
      irq->IRQ_Header.IRQD_Alloc_Num = d.resources->interrupts[d.position];
      irq->IRQ_Header.IRQD_Affinity = 1;
    }
    return CR_SUCCESS;
  }

  static CONFIGRET WINAPI freeResDesHandle(RES_DES descriptor) {
    Lock lock(m().mutex_);
    if (m().resDes_.erase(descriptor) == 0) {
      m().fault("CM_Free_Res_Des_Handle of a handle that is not open");
      return CR_INVALID_RES_DES;
    }
    --m().record_.resDesOpen;
    return CR_SUCCESS;
  }

  static CONFIGRET WINAPI freeLogConfHandle(LOG_CONF configuration) {
    Lock lock(m().mutex_);
    if (m().logConfs_.erase(configuration) == 0) {
      m().fault("CM_Free_Log_Conf_Handle of a handle that is not open");
      return CR_INVALID_LOG_CONF;
    }
    --m().record_.logConfsOpen;
    return CR_SUCCESS;
  }
};

void patchDeviceTree(serialline::ImportPatch& patch, HMODULE plugin) {
  struct {
    const char* name;
    void* stub;
  } const stubs[] = {
      {"SetupDiGetClassDevsExA", reinterpret_cast<void*>(&DeviceTreeStubs::getClassDevsExA)},
      {"SetupDiGetClassDevsA", reinterpret_cast<void*>(&DeviceTreeStubs::getClassDevsA)},
      {"SetupDiDestroyDeviceInfoList", reinterpret_cast<void*>(&DeviceTreeStubs::destroyDeviceInfoList)},
      {"SetupDiGetDeviceInfoListDetailA", reinterpret_cast<void*>(&DeviceTreeStubs::getDeviceInfoListDetailA)},
      {"SetupDiEnumDeviceInfo", reinterpret_cast<void*>(&DeviceTreeStubs::enumDeviceInfo)},
      {"SetupDiGetDeviceRegistryPropertyA", reinterpret_cast<void*>(&DeviceTreeStubs::getDeviceRegistryPropertyA)},
      {"SetupDiEnumDeviceInterfaces", reinterpret_cast<void*>(&DeviceTreeStubs::enumDeviceInterfaces)},
      {"SetupDiGetDeviceInterfaceDetailA", reinterpret_cast<void*>(&DeviceTreeStubs::getDeviceInterfaceDetailA)},
      {"CM_Get_DevNode_Status_Ex", reinterpret_cast<void*>(&DeviceTreeStubs::getDevNodeStatusEx)},
      {"CM_Get_First_Log_Conf_Ex", reinterpret_cast<void*>(&DeviceTreeStubs::getFirstLogConfEx)},
      {"CM_Get_Next_Res_Des_Ex", reinterpret_cast<void*>(&DeviceTreeStubs::getNextResDesEx)},
      {"CM_Get_Res_Des_Data_Size_Ex", reinterpret_cast<void*>(&DeviceTreeStubs::getResDesDataSizeEx)},
      {"CM_Get_Res_Des_Data_Ex", reinterpret_cast<void*>(&DeviceTreeStubs::getResDesDataEx)},
      {"CM_Free_Res_Des_Handle", reinterpret_cast<void*>(&DeviceTreeStubs::freeResDesHandle)},
      {"CM_Free_Log_Conf_Handle", reinterpret_cast<void*>(&DeviceTreeStubs::freeLogConfHandle)},
  };
  for (const auto& s : stubs) patch.replace(plugin, s.name, s.stub);
}

}  // namespace tunercard
