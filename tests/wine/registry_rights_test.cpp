// The registry rights the shipped plug-ins ask for. Windows lets a standard user only read
// HKLM\HARDWARE\DEVICEMAP\SERIALCOMM and refuses an open that asks for more; Wine grants it, so
// the rights are read off the calls themselves.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "box_watcher.h"
#include "import_patch.h"
#include "jni_host.h"
#include "plugin_library.h"
#include "registry_opens.h"
#include "serial_comm_values.h"
#include "virtual_serial_line.h"

namespace wine_tests {
namespace {

using Values = std::vector<SerialCommValues::Value>;
using PortFind = jstring(JNICALL*)(JNIEnv*, jobject, jstring);

TEST(ReadOnlyRights, AreThoseOfReadingAlone) {
  const struct {
    REGSAM access;
    bool readOnly;
  } cases[] = {
      {KEY_QUERY_VALUE, true},
      {KEY_READ, true},
      {KEY_READ | KEY_WOW64_64KEY, true},
      {GENERIC_READ, true},
      {KEY_ALL_ACCESS, false},
      {KEY_QUERY_VALUE | KEY_SET_VALUE, false},
      {KEY_WRITE, false},
      {MAXIMUM_ALLOWED, false},
      {GENERIC_ALL, false},
  };
  for (const auto& c : cases) EXPECT_EQ(readOnlyRights(c.access), c.readOnly) << std::hex << c.access;
}

struct Plugin {
  const char* file;
  const char* receiverClass;
};
const Plugin kPlugins[] = {{"edgeline.dll", "EdgeLine"},
                           {"edgeline2.dll", "EdgeLine"},
                           {"edgeline3.dll", "EdgeLine"},
                           {"vanta.dll", "Vanta"},
                           {"tandem2.dll", "Tandem2"},
#if defined(__i386__)
                           {"pcikeys1.dll", "Genius"},
                           {"pcikeys2.dll", "Genius"},
                           {"pcikeys3.dll", "Genius"},
#endif
};
void PrintTo(const Plugin& plugin, std::ostream* out) { *out << plugin.file; }
std::string testName(const testing::TestParamInfo<Plugin>& info) {
  const std::string file = info.param.file;
  return file.substr(0, file.find('.'));
}

// Registry calls that open no key with rights of the caller's choosing.
const std::set<std::string> kCallsWithoutRights = {"RegCloseKey",      "RegEnumValueA",    "RegEnumValueW",
                                                   "RegQueryValueExA", "RegQueryValueExW", "RegEnumKeyExA",
                                                   "RegEnumKeyExW",    "RegQueryInfoKeyA", "RegQueryInfoKeyW"};

class PluginImportsTest : public testing::TestWithParam<Plugin> {};

TEST_P(PluginImportsTest, OpensKeysOnlyThroughCallsWhoseRightsAreRecorded) {
  const PluginLibrary dll(GetParam().file);
  const std::vector<std::string>& recorded = RegistryOpens::recordedCalls();
  for (const std::string& name : serialline::importedFunctions(dll.module())) {
    if (name.rfind("Reg", 0) != 0 || name.rfind("Register", 0) == 0) continue;
    const bool seen = std::find(recorded.begin(), recorded.end(), name) != recorded.end();
    EXPECT_TRUE(seen || kCallsWithoutRights.count(name)) << name << ": a registry call whose rights are not recorded";
  }
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginImportsTest, testing::ValuesIn(kPlugins), testName);

// The plug-ins that find their port read the registry's list of ports; the listed port, with
// nothing attached, is probed on a virtual line, which shows the list was read.
struct Finder {
  Plugin plugin;
  const char* probedPath;  // the path the plug-in opens for COM3
};
const Finder kFinders[] = {{kPlugins[3], "COM3"}, {kPlugins[4], "\\\\.\\COM3"}};
void PrintTo(const Finder& finder, std::ostream* out) { *out << finder.plugin.file; }

class DiscoveryRightsTest : public testing::TestWithParam<Finder> {};

TEST_P(DiscoveryRightsTest, ReadsThePortListWithReadOnlyRights) {
  const PluginLibrary dll(GetParam().plugin.file);
  serialline::VirtualSerialLine line(dll.module());
  line.addPort(GetParam().probedPath);
  RegistryOpens registry(dll.module());
  SerialCommValues values(Values{{"\\Device\\VCP3", "COM3"}});
  jnihost::JniHost host;
  const auto find = dll.native<PortFind>(GetParam().plugin.receiverClass, "nativeFindDevice", 12);
  boxwatcher::BoxWatcher watcher;

  EXPECT_EQ(find(host.env(), host.newReceiver(jnihost::PutEventForms::Array), nullptr), nullptr);
  EXPECT_TRUE(watcher.boxes().empty());
  EXPECT_EQ(line.record().opened, std::vector<std::string>{GetParam().probedPath});
  const std::vector<RegistryOpens::Open> opens = registry.opens();
  ASSERT_FALSE(opens.empty());
  for (const RegistryOpens::Open& open : opens) {
    EXPECT_TRUE(readOnlyRights(open.access)) << open.function << " " << open.subKey << ": rights 0x" << std::hex
                                             << open.access;
    EXPECT_EQ(open.result, ERROR_SUCCESS) << open.subKey;
  }
  EXPECT_EQ(opens[0].root, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(opens[0].subKey, "HARDWARE\\DEVICEMAP\\SERIALCOMM");
}

INSTANTIATE_TEST_SUITE_P(Finders, DiscoveryRightsTest, testing::ValuesIn(kFinders),
                         [](const testing::TestParamInfo<Finder>& info) {
                           return testName(testing::TestParamInfo<Plugin>(info.param.plugin, info.index));
                         });

}  // namespace
}  // namespace wine_tests
