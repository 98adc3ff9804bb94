// Registration of the stand-in capture devices, the access server, the Conexant names and the
// driver files.
#include "capture_devices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "test_folders.h"

namespace wine_tests {
namespace {

const char* const kVideoInputInstances = "CLSID\\{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Instance\\";
const char* const kConexantKey = "SOFTWARE\\Conexant\\ivac15\\1.00.000";

std::string standinDll() { return testFolder("capture_cards\\capture_cards.dll"); }

void setString(HKEY root, const std::string& key, const char* name, const std::string& value) {
  HKEY k = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr)) << key;
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                          static_cast<DWORD>(value.size() + 1)))
      << key << " " << (name ? name : "(default)");
  RegCloseKey(k);
}

void createKey(HKEY root, const std::string& key) {
  HKEY k = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr)) << key;
  RegCloseKey(k);
}

void registerClass(const std::string& clsid) {
  setString(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32", nullptr, standinDll());
  setString(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel", "Both");
}

}  // namespace

std::string guidText(const GUID& id) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id.Data1, id.Data2, id.Data3,
                id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

capturecards::Control& captureCards() {
  static const HMODULE module = LoadLibraryA(standinDll().c_str());
  if (!module) {
    ADD_FAILURE() << "cannot load " << standinDll() << ": error " << GetLastError();
    std::abort();
  }
  auto reset = reinterpret_cast<capturecards::ResetFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, "CaptureCardsReset")));
  auto control = reinterpret_cast<capturecards::ControlFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, "CaptureCardsControl")));
  reset();
  return *control();
}

CaptureDevices::~CaptureDevices() {
  for (const std::string& clsid : clsids_) {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, (kVideoInputInstances + clsid).c_str());
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid).c_str());
  }
  if (accessServer_)
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + guidText(capturecards::kAccessServerClsid)).c_str());
}

void CaptureDevices::add(int card, const char* friendlyName) {
  const std::string clsid = guidText(capturecards::filterClsid(count(), card));
  const std::string instance = kVideoInputInstances + clsid;
  clsids_.push_back(clsid);
  setString(HKEY_CLASSES_ROOT, instance, "CLSID", clsid);
  if (friendlyName) setString(HKEY_CLASSES_ROOT, instance, "FriendlyName", friendlyName);
  registerClass(clsid);
}

void CaptureDevices::add(int card, const wchar_t* friendlyName) {
  addUnnamed(card);
  HKEY k = nullptr;
  const std::string instance = kVideoInputInstances + clsids_.back();
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, instance.c_str(), 0, KEY_WRITE, &k));
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(k, L"FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(friendlyName),
                                          static_cast<DWORD>((wcslen(friendlyName) + 1) * sizeof(wchar_t))));
  RegCloseKey(k);
}

void CaptureDevices::remove(int position) {
  const std::string& clsid = clsids_.at(position);
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteTreeA(HKEY_CLASSES_ROOT, (kVideoInputInstances + clsid).c_str()));
}

void CaptureDevices::installAccessServer() {
  registerClass(guidText(capturecards::kAccessServerClsid));
  accessServer_ = true;
}

ConexantNames::ConexantNames(const char* pciName, const char* usbName) {
  createKey(HKEY_LOCAL_MACHINE, kConexantKey);
  if (pciName) setString(HKEY_LOCAL_MACHINE, kConexantKey, "PCIFriendlyName", pciName);
  if (usbName) setString(HKEY_LOCAL_MACHINE, kConexantKey, "USBFriendlyName", usbName);
}

ConexantNames::~ConexantNames() { RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Conexant"); }

DriverFile::DriverFile(const char* standin, const char* name)
    : file_(testFolder(std::string("capture_cards\\") + standin), windowsFolder() + "\\system32\\drivers\\" + name) {}

}  // namespace wine_tests
