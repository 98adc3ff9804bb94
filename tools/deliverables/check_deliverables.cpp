// Lists the deliverables in dist/ and checks each against what the Java application and Windows
// expect of it: a 32-bit image, exactly the natives of its receiver class under their decorated
// names, its own file name in the export directory, and imports from Windows system DLLs only,
// none of them a function that Windows XP SP3 lacks.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "pe_image.h"
#include "post_xp_functions.h"

namespace {

struct Deliverable {
  std::string file;
  std::string receiverClass;  // empty for the programs
  std::vector<std::string> natives;
  uint16_t subsystem = 2;     // programs: 2 graphical, 3 console
  std::vector<std::string> plainExports = {};  // undecorated, besides the natives
  // A maker's library the plug-in is linked against, and exactly the names it imports from it.
  std::string vendorDll = {};
  std::vector<std::string> vendorImports = {};
  bool library = false;  // a plain DLL for other programs, no receiver class
};

const std::vector<std::string> kSettingsNatives = {"nativeGetCallbackFrequency@8", "nativeGetRepeatGap@8",
                                                   "nativeSetCallbackFrequency@12", "nativeSetRepeatGap@12"};

std::vector<std::string> with(std::vector<std::string> extra) {
  extra.insert(extra.end(), kSettingsNatives.begin(), kSettingsNatives.end());
  return extra;
}

const std::vector<std::string> kGeniusNatives = with({"nativeRun@8", "nativeClose@8", "nativeIsDeviceRunnig@8"});
// The tuner-card plug-ins' interface for any Windows program, stdcall without decoration.
const std::vector<std::string> kDirectInterface = {"Start", "Stop", "GetLastCode", "SetRepeatGap", "SetCallBackFrequency"};

// The remote utility's plug-in interface, cdecl without decoration.
const std::vector<std::string> kUtilityPlugin = {"WhatKeysDoYouWant", "UseWhenNotInFocus", "AreYouInFocus",
                                                 "EnumerateProgrammableFunction", "Configure", "HandleKey"};

// CCardPult's members under the names the platform's own C++ compiler gives them, nothing else.
const std::vector<std::string> kCardPultMembers = {
    "??0CCardPult@@QAE@XZ", "??1CCardPult@@QAE@XZ", "??4CCardPult@@QAEAAV0@ABV0@@Z",
    "?GetCode@CCardPult@@QAEJPAE@Z", "?GetDeviceName@CCardPult@@QAEPADK@Z", "?SelectDevice@CCardPult@@QAEJK@Z"};

const std::vector<Deliverable> kDeliverables = {
    {"edgeline.dll", "EdgeLine", with({"nativeRun@12", "nativeCloseDevice@8"})},
    {"edgeline2.dll", "EdgeLine", with({"nativeRun@12", "nativeCloseDevice@8"})},
    {"edgeline3.dll", "EdgeLine", with({"nativeRun@12", "nativeCloseDevice@8"})},
    {"vanta.dll", "Vanta", with({"nativeRun@12", "nativeFindDevice@12", "nativeCloseDevice@8"})},
    {"tandem2.dll", "Tandem2", with({"nativeRun@12", "nativeFindDevice@12", "nativeCloseDevice@8"})},
    {"pcikeys1.dll", "Genius", kGeniusNatives, 2, kDirectInterface},
    {"pcikeys2.dll", "Genius", kGeniusNatives, 2, kDirectInterface},
    {"pcikeys3.dll", "Genius", kGeniusNatives, 2, kDirectInterface},
    {"beholder.dll", "Beholder", with({"nativeRun@8", "nativeCloseDevice@8"})},
    {"usbkeys.dll", "IgorPlug", with({"nativeRun@8"})},
    {"vidchip.dll", "Aver30x", with({"nativeRun@8", "nativeClose@8"}), 2, {}, "averapi.dll",
     {"AVER_Free", "AVER_GetRemoteData", "AVER_HWInit"}},
    // The library exports int __stdcall f(void) only under the names a C++ compiler gives them.
    {"norvik.dll", "IgorPlug", with({"nativeRun@8"}), 2, {}, "DWUSBAPI.dll",
     {"?DW_InitDevCtl@@YGHXZ", "?DW_InitRCCtl@@YGHXZ", "?DW_ReadRCKey@@YGHXZ"}},
    // cardpult's class members, under the decorated names of the platform's own C++ compiler.
    {"vistar.dll", "Vistar", with({"nativeRun@8", "nativeCloseDevice@8"}), 2, {}, "cardpult.dll",
     {"??0CCardPult@@QAE@XZ", "?GetCode@CCardPult@@QAEJPAE@Z", "?GetDeviceName@CCardPult@@QAEPADK@Z",
      "?SelectDevice@CCardPult@@QAEJK@Z"}},
    {"ziro.dll", "MSI", with({"nativeRun@8", "nativeClose@8"}), 2, kUtilityPlugin},
    {"skyvane.dll", "Skyvane", with({"nativeRun@8", "nativeCloseDevice@8"}), 2, {}, "btfunc.dll",
     {"BT_GetConnectInfo", "BT_InitializeLibrary", "BT_RegisterCallback", "BT_UninitializeLibrary"}},
    {"cardpult.dll", "", {}, 2, kCardPultMembers, {}, {}, true},
    {"Kavrel.3.exe", "", {}, 2},
    {"kavrel-monitor.exe", "", {}, 3},
};

const std::set<std::string> kSystemDlls = {"kernel32.dll", "user32.dll", "advapi32.dll", "shlwapi.dll",
                                           "setupapi.dll", "cfgmgr32.dll", "ole32.dll", "oleaut32.dll",
                                           "version.dll", "msvcrt.dll", "gdi32.dll", "shell32.dll"};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

bool check(const std::string& dist, const Deliverable& d, const deliverables::PostXpFunctions& postXp) {
  std::ifstream in(dist + "/" + d.file, std::ios::binary);
  if (!in) {
    std::printf("%-18s MISSING\n", d.file.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto image = deliverables::readPeImage(bytes);
  if (!image) {
    std::printf("%-18s not a PE32 image\n", d.file.c_str());
    return false;
  }
  std::vector<std::string> problems;
  if (image->machine != 0x14c) problems.push_back("not an i386 image");
  std::vector<std::string> expected;
  for (const std::string& native : d.natives)
    expected.push_back("_Java_com_tovasi_shared_hardware_signalReceiver_implementation_" + d.receiverClass + "_" + native);
  expected.insert(expected.end(), d.plainExports.begin(), d.plainExports.end());
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> exports = image->exports;
  std::sort(exports.begin(), exports.end());
  if (exports != expected) {
    for (const std::string& e : expected)
      if (!std::binary_search(exports.begin(), exports.end(), e)) problems.push_back("missing export " + e);
    for (const std::string& e : exports)
      if (!std::binary_search(expected.begin(), expected.end(), e)) problems.push_back("unexpected export " + e);
  }
  if (image->isDll && image->exportName != d.file) problems.push_back("export directory names " + image->exportName);
  if (d.library && !image->isDll) problems.push_back("not a DLL");
  if (d.receiverClass.empty() && !d.library && (image->isDll || image->subsystem != d.subsystem))
    problems.push_back("not a program of subsystem " + std::to_string(d.subsystem));
  size_t functions = 0;
  for (const deliverables::Import& import : image->imports) {
    if (!d.vendorDll.empty() && import.dll == d.vendorDll) {
      std::vector<std::string> names = import.functions;
      std::sort(names.begin(), names.end());
      if (names != d.vendorImports) problems.push_back("imports other functions from " + import.dll);
      continue;
    }
    if (!kSystemDlls.count(lower(import.dll))) problems.push_back("imports " + import.dll + ", which Windows does not ship");
    functions += import.functions.size();
    for (const std::string& function : import.functions) {
      const std::string version = postXp.newerThanXp(import.dll, function);
      if (!version.empty())
        problems.push_back("imports " + function + " from " + import.dll + ", which Windows XP SP3 lacks (" + version + ")");
    }
  }

  std::printf("%-18s %-9s %2zu exports  %3zu imports from", d.file.c_str(),
              d.library ? "library"
              : d.receiverClass.empty() ? (d.subsystem == 3 ? "console" : "windows")
                                        : d.receiverClass.c_str(),
              image->exports.size(), functions);
  for (const deliverables::Import& import : image->imports) std::printf(" %s", import.dll.c_str());
  std::printf("  %s\n", problems.empty() ? "ok" : "FAILED");
  for (const std::string& p : problems) std::printf("    %s\n", p.c_str());
  return problems.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: check-deliverables DIST_DIR\n");
    return 2;
  }
  const auto postXp = deliverables::PostXpFunctions::load(KAVREL_POST_XP_FUNCTIONS);
  if (!postXp) {
    std::fprintf(stderr, "check-deliverables: cannot read the list %s\n", KAVREL_POST_XP_FUNCTIONS);
    return 2;
  }
  bool ok = true;
  for (const Deliverable& d : kDeliverables) ok = check(argv[1], d, *postXp) && ok;
  std::printf("Checked for the %zu functions Windows XP SP3 lacks (%s):", postXp->size(), KAVREL_POST_XP_FUNCTIONS);
  for (const Deliverable& d : kDeliverables) std::printf(" %s", d.file.c_str());
  std::printf("\n");
  return ok ? 0 : 1;
}
