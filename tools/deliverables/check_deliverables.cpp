// Lists the deliverables in dist/ (32-bit) and dist/x64/ (64-bit) and checks each against what the
// Java application and Windows expect of it: an image of its set's width, exactly the natives of
// its receiver class under the names a JVM of that width looks up, its own file name in the export
// directory, and imports from Windows system DLLs only, none of them a function that the oldest
// Windows of that width lacks (XP SP3; XP x64).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "card_pult_names.h"
#include "native_export_name.h"
#include "pe_image.h"
#include "post_xp_functions.h"

namespace {

enum class Builds { x86, x86AndX64 };

// A row as the 32-bit build ships it; the 64-bit expectations follow from it (see forWidth).
struct Deliverable {
  std::string file;
  Builds builds;
  std::string receiverClass;  // empty for the programs
  std::vector<std::string> natives;  // with the stdcall argument bytes, "nativeRun@12"
  uint16_t subsystem = 2;            // programs: 2 graphical, 3 console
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

std::vector<std::string> members(const cardpult_names::MemberNames& n) {
  return {n.constructor, n.destructor, n.assign, n.getCode, n.getDeviceName, n.selectDevice};
}

// CCardPult's members under the names the platform's own C++ compiler gives them, nothing else.
const cardpult_names::MemberNames& kPult = cardpult_names::kX86;
const std::vector<std::string> kCardPultMembers = members(kPult);

const std::vector<Deliverable> kDeliverables = {
    {"edgeline.dll", Builds::x86AndX64, "EdgeLine", with({"nativeRun@12", "nativeCloseDevice@8"})},
    {"edgeline2.dll", Builds::x86AndX64, "EdgeLine", with({"nativeRun@12", "nativeCloseDevice@8"})},
    {"edgeline3.dll", Builds::x86AndX64, "EdgeLine", with({"nativeRun@12", "nativeCloseDevice@8"})},
    {"vanta.dll", Builds::x86AndX64, "Vanta", with({"nativeRun@12", "nativeFindDevice@12", "nativeCloseDevice@8"})},
    {"tandem2.dll", Builds::x86AndX64, "Tandem2", with({"nativeRun@12", "nativeFindDevice@12", "nativeCloseDevice@8"})},
    {"pcikeys1.dll", Builds::x86, "Genius", kGeniusNatives, 2, kDirectInterface},
    {"pcikeys2.dll", Builds::x86, "Genius", kGeniusNatives, 2, kDirectInterface},
    {"pcikeys3.dll", Builds::x86, "Genius", kGeniusNatives, 2, kDirectInterface},
    {"beholder.dll", Builds::x86, "Beholder", with({"nativeRun@8", "nativeCloseDevice@8"})},
    {"usbkeys.dll", Builds::x86, "IgorPlug", with({"nativeRun@8"})},
    {"vidchip.dll", Builds::x86, "Aver30x", with({"nativeRun@8", "nativeClose@8"}), 2, {}, "averapi.dll",
     {"AVER_Free", "AVER_GetRemoteData", "AVER_HWInit"}},
    // The library exports int __stdcall f(void) only under the names a C++ compiler gives them.
    {"norvik.dll", Builds::x86, "IgorPlug", with({"nativeRun@8"}), 2, {}, "DWUSBAPI.dll",
     {"?DW_InitDevCtl@@YGHXZ", "?DW_InitRCCtl@@YGHXZ", "?DW_ReadRCKey@@YGHXZ"}},
    // cardpult's class members, under the decorated names of the platform's own C++ compiler.
    {"vistar.dll", Builds::x86AndX64, "Vistar", with({"nativeRun@8", "nativeCloseDevice@8"}), 2, {}, "cardpult.dll",
     {kPult.constructor, kPult.getCode, kPult.getDeviceName, kPult.selectDevice}},
    {"ziro.dll", Builds::x86, "MSI", with({"nativeRun@8", "nativeClose@8"}), 2, kUtilityPlugin},
    {"skyvane.dll", Builds::x86, "Skyvane", with({"nativeRun@8", "nativeCloseDevice@8"}), 2, {}, "btfunc.dll",
     {"BT_GetConnectInfo", "BT_InitializeLibrary", "BT_RegisterCallback", "BT_UninitializeLibrary"}},
    {"cardpult.dll", Builds::x86AndX64, "", {}, 2, kCardPultMembers, {}, {}, true},
    {"Kavrel.3.exe", Builds::x86, "", {}, 2},
    {"kavrel-monitor.exe", Builds::x86AndX64, "", {}, 3},
};

// One set of deliverables: its folder in DIST_DIR, its image format and its oldest Windows.
struct Width {
  std::string name;
  std::string folder;  // "" or "x64/"
  bool pe32Plus;
  uint16_t machine;
  unsigned long oldestWindowsVersion;  // _WIN32_WINNT
  std::string oldestWindows;
  const cardpult_names::MemberNames& cardPult;
};

const Width kX86Set = {"x86", "", false, 0x14c, 0x0501, "Windows XP SP3", cardpult_names::kX86};
const Width kX64Set = {"x64", "x64/", true, 0x8664, 0x0502, "Windows XP x64", cardpult_names::kX64};

std::string describeImage(bool pe32Plus, uint16_t machine) {
  char text[64];
  std::snprintf(text, sizeof text, "a %s image (%s, machine 0x%x)", pe32Plus ? "64-bit" : "32-bit",
                pe32Plus ? "PE32+" : "PE32", machine);
  return text;
}

// The export a JVM of this width looks up for a native "nativeRun@12": the 32-bit stdcall
// decoration, or the plain JNI name on x64.
std::string nativeExport(const Deliverable& d, const std::string& native, const Width& width) {
  const size_t at = native.find('@');
  return kavrel::nativeExportName(width.pe32Plus ? kavrel::NativeNames::Plain : kavrel::NativeNames::Decorated,
                                  d.receiverClass, native.substr(0, at), std::stoi(native.substr(at + 1)));
}

// A name of the 32-bit row as this width has it: CCardPult's members under that compiler's names.
std::string forWidth(const std::string& name, const Width& width) {
  const auto x86 = members(kX86Set.cardPult), own = members(width.cardPult);
  const auto found = std::find(x86.begin(), x86.end(), name);
  return found == x86.end() ? name : own[size_t(found - x86.begin())];
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

const std::set<std::string> kSystemDlls = {"kernel32.dll", "user32.dll", "advapi32.dll", "shlwapi.dll",
                                           "setupapi.dll", "cfgmgr32.dll", "ole32.dll", "oleaut32.dll",
                                           "version.dll", "msvcrt.dll", "gdi32.dll", "shell32.dll"};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

bool check(const std::string& dist, const Width& width, const Deliverable& d,
           const deliverables::PostXpFunctions& postXp) {
  const std::string file = width.folder + d.file;
  std::ifstream in(dist + "/" + file, std::ios::binary);
  if (!in) {
    std::printf("%-22s MISSING\n", file.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto image = deliverables::readPeImage(bytes);
  if (!image) {
    std::printf("%-22s not a PE32 or PE32+ image\n", file.c_str());
    return false;
  }
  // An image of the other width explains every difference below; it is named alone.
  if (image->pe32Plus != width.pe32Plus || image->machine != width.machine) {
    std::printf("%-22s FAILED\n    %s among the %s deliverables\n", file.c_str(),
                describeImage(image->pe32Plus, image->machine).c_str(), width.name.c_str());
    return false;
  }
  std::vector<std::string> problems;
  std::vector<std::string> expected;
  for (const std::string& native : d.natives) expected.push_back(nativeExport(d, native, width));
  for (const std::string& name : d.plainExports) expected.push_back(forWidth(name, width));
  expected = sorted(expected);
  const std::vector<std::string> exports = sorted(image->exports);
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
  std::vector<std::string> vendorImports;
  for (const std::string& name : d.vendorImports) vendorImports.push_back(forWidth(name, width));
  vendorImports = sorted(vendorImports);
  size_t functions = 0;
  for (const deliverables::Import& import : image->imports) {
    if (!d.vendorDll.empty() && import.dll == d.vendorDll) {
      if (sorted(import.functions) != vendorImports) problems.push_back("imports other functions from " + import.dll);
      continue;
    }
    if (!kSystemDlls.count(lower(import.dll))) problems.push_back("imports " + import.dll + ", which Windows does not ship");
    functions += import.functions.size();
    for (const std::string& function : import.functions) {
      const std::string version = postXp.newerThan(import.dll, function, width.oldestWindowsVersion, width.name);
      if (!version.empty())
        problems.push_back("imports " + function + " from " + import.dll + ", which " + width.oldestWindows +
                           " lacks (" + version + ")");
    }
  }

  std::printf("%-22s %-9s %2zu exports  %3zu imports from", file.c_str(),
              d.library ? "library"
              : d.receiverClass.empty() ? (d.subsystem == 3 ? "console" : "windows")
                                        : d.receiverClass.c_str(),
              image->exports.size(), functions);
  for (const deliverables::Import& import : image->imports) std::printf(" %s", import.dll.c_str());
  std::printf("  %s\n", problems.empty() ? "ok" : "FAILED");
  for (const std::string& p : problems) std::printf("    %s\n", p.c_str());
  return problems.empty();
}

// Every deliverable of one width; then a line that says what was checked.
bool checkSet(const std::string& dist, const Width& width, const deliverables::PostXpFunctions& postXp) {
  bool ok = true;
  std::string files;
  for (const Deliverable& d : kDeliverables) {
    if (width.pe32Plus && d.builds != Builds::x86AndX64) continue;
    ok = check(dist, width, d, postXp) && ok;
    files += " " + width.folder + d.file;
  }
  std::printf("Checked the %s set for the %zu functions %s lacks (%s):%s\n", width.name.c_str(),
              postXp.countNewerThan(width.oldestWindowsVersion, width.name), width.oldestWindows.c_str(), KAVREL_POST_XP_FUNCTIONS,
              files.c_str());
  return ok;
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
  const bool x86 = checkSet(argv[1], kX86Set, *postXp);
  const bool x64 = checkSet(argv[1], kX64Set, *postXp);
  return x86 && x64 ? 0 : 1;
}
