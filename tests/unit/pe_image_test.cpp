// readPeImage on small synthetic DLLs of both widths: one section holding an export directory and
// an import directory whose lookup table names one function and imports one by ordinal.
#include "pe_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace deliverables {
namespace {

constexpr size_t kNt = 0x40, kOptional = kNt + 24, kSectionRaw = 0x200;
constexpr uint32_t kSectionRva = 0x1000;
// Where each part lies in the section, as RVAs.
constexpr uint32_t kImports = kSectionRva, kLookup = kSectionRva + 0x40, kHintName = kSectionRva + 0x80,
                   kDllName = kSectionRva + 0xA0, kExports = kSectionRva + 0xC0, kNames = kSectionRva + 0x100,
                   kExportName = kSectionRva + 0x110, kExportedFunction = kSectionRva + 0x120;

class ImageBuilder {
 public:
  ImageBuilder(bool pe32Plus, uint16_t machine) : pe32Plus_(pe32Plus), bytes_(kSectionRaw + 0x200) {
    put16(0, 0x5A4D);
    put32(0x3C, kNt);
    put32(kNt, 0x00004550);
    put16(kNt + 4, machine);
    put16(kNt + 6, 1);                            // one section
    put16(kNt + 20, pe32Plus ? 240 : 224);        // optional header with 16 data directories
    put16(kNt + 22, 0x2000 | 0x0002);             // a DLL, executable
    put16(kOptional, pe32Plus ? 0x20B : 0x10B);
    put16(kOptional + 68, 2);
    const size_t directories = kOptional + (pe32Plus ? 112 : 96);
    put32(directories, kExports);
    put32(directories + 8, kImports);
    const size_t section = kOptional + (pe32Plus ? 240 : 224);
    put32(section + 8, 0x200);
    put32(section + 12, kSectionRva);
    put32(section + 16, 0x200);
    put32(section + 20, kSectionRaw);

    put32(at(kImports), kLookup);
    put32(at(kImports) + 12, kDllName);
    put32(at(kImports) + 16, kLookup);
    thunk(0, kHintName);
    thunk(1, (pe32Plus ? uint64_t(1) << 63 : uint64_t(1) << 31) | 7);  // by ordinal 7
    putText(at(kHintName) + 2, "GetTickCount64");
    putText(at(kDllName), "KERNEL32.dll");

    put32(at(kExports) + 12, kExportName);
    put32(at(kExports) + 24, 1);
    put32(at(kExports) + 32, kNames);
    put32(at(kNames), kExportedFunction);
    putText(at(kExportName), "probe.dll");
    putText(at(kExportedFunction), "Java_Probe_nativeRun");
  }

  // The index-th entry of the lookup table, in the image's thunk width.
  void thunk(size_t index, uint64_t entry) {
    const size_t offset = at(kLookup) + index * (pe32Plus_ ? 8 : 4);
    put32(offset, uint32_t(entry));
    if (pe32Plus_) put32(offset + 4, uint32_t(entry >> 32));
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  static size_t at(uint32_t rva) { return kSectionRaw + (rva - kSectionRva); }
  void put16(size_t offset, uint16_t value) { std::memcpy(&bytes_[offset], &value, 2); }
  void put32(size_t offset, uint32_t value) { std::memcpy(&bytes_[offset], &value, 4); }
  void putText(size_t offset, const char* text) { std::memcpy(&bytes_[offset], text, std::strlen(text) + 1); }

  bool pe32Plus_;
  std::vector<uint8_t> bytes_;
};

struct Width {
  bool pe32Plus;
  uint16_t machine;
};

void PrintTo(const Width& width, std::ostream* out) {
  *out << (width.pe32Plus ? "PE32+" : "PE32") << " machine 0x" << std::hex << width.machine;
}

class PeImageWidths : public testing::TestWithParam<Width> {};

TEST_P(PeImageWidths, ReadsHeadersExportsAndImportsByNameAndOrdinal) {
  const ImageBuilder builder(GetParam().pe32Plus, GetParam().machine);
  const auto image = readPeImage(builder.bytes());
  ASSERT_TRUE(image);
  EXPECT_EQ(GetParam().pe32Plus, image->pe32Plus);
  EXPECT_EQ(GetParam().machine, image->machine);
  EXPECT_TRUE(image->isDll);
  EXPECT_EQ(2, image->subsystem);
  EXPECT_EQ("probe.dll", image->exportName);
  EXPECT_EQ(std::vector<std::string>{"Java_Probe_nativeRun"}, image->exports);
  ASSERT_EQ(1u, image->imports.size());
  EXPECT_EQ("KERNEL32.dll", image->imports[0].dll);
  EXPECT_EQ((std::vector<std::string>{"GetTickCount64", "#7"}), image->imports[0].functions);
}

INSTANTIATE_TEST_SUITE_P(BothWidths, PeImageWidths, testing::Values(Width{false, 0x14c}, Width{true, 0x8664}),
                         [](const testing::TestParamInfo<Width>& info) {
                           return info.param.pe32Plus ? "PE32Plus" : "PE32";
                         });

TEST(PeImage, RejectsMalformedImages) {
  {
    SCOPED_TRACE("a PE32+ thunk naming an RVA beyond 32 bits");
    ImageBuilder builder(true, 0x8664);
    builder.thunk(0, uint64_t(1) << 32 | kHintName);
    EXPECT_FALSE(readPeImage(builder.bytes()));
  }
  {
    SCOPED_TRACE("an optional header of neither format");
    ImageBuilder builder(true, 0x8664);
    builder.bytes()[kOptional + 1] = 0x03;  // magic 0x30B
    EXPECT_FALSE(readPeImage(builder.bytes()));
  }
  {
    SCOPED_TRACE("a file cut short of its section's end");
    ImageBuilder builder(true, 0x8664);
    builder.bytes().resize(kSectionRaw + 0x44);
    EXPECT_FALSE(readPeImage(builder.bytes()));
  }
}

}  // namespace
}  // namespace deliverables
