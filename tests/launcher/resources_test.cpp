// What the shipped Kavrel.3.exe carries: a 32-bit graphical program with the runtime linked in,
// four one-image icon groups and a manifest asking to run as the invoker.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

#pragma pack(push, 2)
struct GroupIconEntry {
  BYTE width, height, colourCount, reserved;
  WORD planes, bitCount;
  DWORD bytesInRes;
  WORD id;
};
struct GroupIconHeader {
  WORD reserved, type, count;
  GroupIconEntry entries[1];
};
#pragma pack(pop)

class ShippedKavrel : public testing::Test {
 protected:
  HMODULE image_ = nullptr;

  void SetUp() override {
    image_ = LoadLibraryExW(shippedKavrel().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image_, nullptr) << "error " << GetLastError();
  }
  void TearDown() override {
    if (image_ != nullptr) FreeLibrary(image_);
  }

  std::string resource(const wchar_t* type, WORD id) const {
    const HRSRC found = FindResourceW(image_, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(image_, found);
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    return std::string(bytes, bytes + SizeofResource(image_, found));
  }
};

BOOL CALLBACK collectIds(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids) {
  if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<WORD>*>(ids)->push_back(LOWORD(name));
  return TRUE;
}

TEST_F(ShippedKavrel, HasIconGroups112To115WithTheSmallestFirst) {
  std::vector<WORD> ids;
  EnumResourceNamesW(image_, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, collectIds,
                     reinterpret_cast<LONG_PTR>(&ids));
  EXPECT_EQ(ids, (std::vector<WORD>{112, 113, 114, 115}));
}

struct IconCase {
  WORD group;
  int size;
};

class IconGroup : public ShippedKavrel, public testing::WithParamInterface<IconCase> {};

TEST_P(IconGroup, HoldsOneDrawn32BitImageOfItsSize) {
  const IconCase& c = GetParam();
  const std::string group = resource(MAKEINTRESOURCEW(14), c.group);
  ASSERT_GE(group.size(), sizeof(GroupIconHeader)) << "no group " << c.group;
  const auto* header = reinterpret_cast<const GroupIconHeader*>(group.data());
  EXPECT_EQ(header->type, 1);
  ASSERT_EQ(header->count, 1);
  const GroupIconEntry& entry = header->entries[0];
  EXPECT_EQ(entry.width, c.size % 256);
  EXPECT_EQ(entry.height, c.size % 256);
  EXPECT_EQ(entry.bitCount, 32);

  const std::string image = resource(MAKEINTRESOURCEW(3) /* RT_ICON */, entry.id);
  ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
  const auto* bitmap = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
  EXPECT_EQ(bitmap->biWidth, c.size);
  EXPECT_EQ(bitmap->biHeight, 2 * c.size);
  EXPECT_EQ(bitmap->biBitCount, 32);
  const std::size_t colourBytes = static_cast<std::size_t>(c.size) * c.size * 4;
  ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER) + colourBytes);

  // Drawn, not blank: some pixels opaque, the corners of the rounded tile see-through.
  const auto alphaAt = [&](int column, int rowFromBottom) {
    return static_cast<unsigned char>(image[sizeof(BITMAPINFOHEADER) + (rowFromBottom * c.size + column) * 4 + 3]);
  };
  EXPECT_EQ(alphaAt(0, 0), 0);
  EXPECT_EQ(alphaAt(c.size - 1, c.size - 1), 0);
  EXPECT_EQ(alphaAt(c.size / 2, c.size / 2), 255);

  std::vector<BYTE> copy(image.begin(), image.end());
  const HICON icon = CreateIconFromResourceEx(copy.data(), static_cast<DWORD>(copy.size()), TRUE,
                                              0x00030000, c.size, c.size, LR_DEFAULTCOLOR);
  EXPECT_NE(icon, nullptr) << "the platform does not take the image as an icon";
  if (icon != nullptr) DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconGroup,
                         testing::Values(IconCase{112, 16}, IconCase{113, 32}, IconCase{114, 64},
                                         IconCase{115, 256}),
                         [](const testing::TestParamInfo<IconCase>& info) {
                           return std::to_string(info.param.group);
                         });

std::string attribute(const std::string& element, const std::string& name) {
  const std::string::size_type at = element.find(name + "=\"");
  if (at == std::string::npos) return "(missing)";
  const std::string::size_type start = at + name.size() + 2;
  return element.substr(start, element.find('"', start) - start);
}

TEST_F(ShippedKavrel, ManifestAsksToRunAsInvokerWithoutUiAccess) {
  const std::string manifest = resource(MAKEINTRESOURCEW(24) /* RT_MANIFEST */, 1);
  ASSERT_FALSE(manifest.empty()) << "no manifest with id 1";
  const std::string::size_type at = manifest.find("<requestedExecutionLevel");
  ASSERT_NE(at, std::string::npos) << manifest;
  const std::string element = manifest.substr(at, manifest.find('>', at) - at);
  EXPECT_EQ(attribute(element, "level"), "asInvoker");
  EXPECT_EQ(attribute(element, "uiAccess"), "false");
}

// The PE headers and import table, read from the file itself.
class ShippedImage : public testing::Test {
 protected:
  std::string file_;

  void SetUp() override {
    const HANDLE handle = CreateFileW(shippedKavrel().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    file_.resize(GetFileSize(handle, nullptr));
    DWORD got = 0;
    ReadFile(handle, file_.data(), static_cast<DWORD>(file_.size()), &got, nullptr);
    CloseHandle(handle);
    ASSERT_EQ(got, file_.size());
  }

  const IMAGE_NT_HEADERS32& headers() const {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file_.data());
    return *reinterpret_cast<const IMAGE_NT_HEADERS32*>(file_.data() + dos->e_lfanew);
  }

  // File offset of a relative virtual address.
  std::size_t offsetOf(DWORD rva) const {
    const IMAGE_NT_HEADERS32& nt = headers();
    const auto* section = IMAGE_FIRST_SECTION(&nt);
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i, ++section) {
      if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->Misc.VirtualSize) {
        return rva - section->VirtualAddress + section->PointerToRawData;
      }
    }
    return 0;
  }
};

TEST_F(ShippedImage, IsA32BitGraphicalProgram) {
  ASSERT_EQ(headers().Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
  EXPECT_EQ(headers().FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_EQ(headers().OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  EXPECT_EQ(headers().OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  EXPECT_FALSE(headers().FileHeader.Characteristics & IMAGE_FILE_DLL);
}

TEST_F(ShippedImage, ImportsOnlyLibrariesEveryWindowsHas) {
  const IMAGE_DATA_DIRECTORY& imports =
      headers().OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(imports.VirtualAddress, 0u);
  const std::vector<std::string> systemLibraries = {"kernel32.dll", "user32.dll", "msvcrt.dll"};
  const auto* descriptor =
      reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(file_.data() + offsetOf(imports.VirtualAddress));
  for (; descriptor->Name != 0; ++descriptor) {
    std::string name = file_.data() + offsetOf(descriptor->Name);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(std::find(systemLibraries.begin(), systemLibraries.end(), name), systemLibraries.end())
        << name << " would have to travel beside Kavrel.3";
  }
}

}  // namespace
