// cardpult.dll's exports read back by dbghelp's undecorator, which knows nothing of our table of
// decorated names: each must be one of CCardPult's six members as the platform's own compiler
// declares them for this architecture, and nothing else may be exported.
#include <windows.h>

#include <dbghelp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plugin_library.h"

namespace wine_tests {
namespace {

#if defined(__i386__)
// __thiscall members; pointers and references without qualifier.
const std::vector<std::string> kDeclarations = {
    "public: __thiscall CCardPult::CCardPult(void)",
    "public: __thiscall CCardPult::~CCardPult(void)",
    "public: class CCardPult & __thiscall CCardPult::operator=(class CCardPult const &)",
    "public: long __thiscall CCardPult::GetCode(unsigned char *)",
    "public: char * __thiscall CCardPult::GetDeviceName(unsigned long)",
    "public: long __thiscall CCardPult::SelectDevice(unsigned long)",
};
#else
// __cdecl members on a __ptr64 `this`; every pointer and reference __ptr64.
const std::vector<std::string> kDeclarations = {
    "public: __cdecl CCardPult::CCardPult(void) __ptr64",
    "public: __cdecl CCardPult::~CCardPult(void) __ptr64",
    "public: class CCardPult & __ptr64 __cdecl CCardPult::operator=(class CCardPult const & __ptr64) __ptr64",
    "public: long __cdecl CCardPult::GetCode(unsigned char * __ptr64) __ptr64",
    "public: char * __ptr64 __cdecl CCardPult::GetDeviceName(unsigned long) __ptr64",
    "public: long __cdecl CCardPult::SelectDevice(unsigned long) __ptr64",
};
#endif

std::vector<std::string> exportedNames(HMODULE module) {
  ULONG size = 0;
  const auto* directory = static_cast<const IMAGE_EXPORT_DIRECTORY*>(
      ImageDirectoryEntryToData(module, TRUE, IMAGE_DIRECTORY_ENTRY_EXPORT, &size));
  std::vector<std::string> names;
  if (directory == nullptr) return names;
  const auto* base = reinterpret_cast<const char*>(module);
  const auto* nameRvas = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
  for (DWORD i = 0; i < directory->NumberOfNames; ++i) names.emplace_back(base + nameRvas[i]);
  return names;
}

TEST(CardPultNames, EveryExportUndecoratesToOneOfTheClassMembers) {
  const HMODULE module = LoadLibraryA(distPath("cardpult.dll").c_str());
  ASSERT_NE(nullptr, module) << "cannot load cardpult.dll: error " << GetLastError();
  std::vector<std::string> declarations;
  for (const std::string& name : exportedNames(module)) {
    char declaration[512] = {};
    const DWORD length = UnDecorateSymbolName(name.c_str(), declaration, sizeof declaration, UNDNAME_COMPLETE);
    EXPECT_NE(0u, length) << name << " does not undecorate";
    declarations.push_back(declaration);
  }
  FreeLibrary(module);
  std::sort(declarations.begin(), declarations.end());
  std::vector<std::string> expected = kDeclarations;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, declarations);
}

}  // namespace
}  // namespace wine_tests
