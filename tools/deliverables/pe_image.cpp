// A bounds-checked reader of PE32 and PE32+ headers, exports and imports.
#include "pe_image.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace deliverables {
namespace {

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& file) : file_(file) {}

  bool has(size_t offset, size_t size) const { return offset <= file_.size() && size <= file_.size() - offset; }
  uint16_t u16(size_t offset) const { return has(offset, 2) ? uint16_t(file_[offset] | file_[offset + 1] << 8) : fail(); }
  uint32_t u32(size_t offset) const {
    return has(offset, 4) ? uint32_t(u16(offset)) | uint32_t(u16(offset + 2)) << 16 : fail();
  }
  uint64_t u64(size_t offset) const { return has(offset, 8) ? u32(offset) | uint64_t(u32(offset + 4)) << 32 : fail(); }
  std::string text(size_t offset) const {
    std::string s;
    for (; has(offset, 1) && file_[offset] != 0; ++offset) s.push_back(char(file_[offset]));
    if (!has(offset, 1)) fail();
    return s;
  }
  bool bad() const { return bad_; }

 private:
  uint32_t fail() const {
    bad_ = true;
    return 0;
  }
  const std::vector<uint8_t>& file_;
  mutable bool bad_ = false;
};

struct Section {
  uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// Where the PE signature is, when the DOS header points at one.
std::optional<size_t> peSignatureAt(const Reader& r) {
  if (r.u16(0) != 0x5A4D) return std::nullopt;  // "MZ"
  const size_t nt = r.u32(0x3C);
  if (r.u32(nt) != 0x00004550) return std::nullopt;  // "PE\0\0"
  return nt;
}

}  // namespace

std::optional<uint16_t> readPeMachine(const std::vector<uint8_t>& firstBytes) {
  Reader r(firstBytes);
  const auto nt = peSignatureAt(r);
  if (!nt) return std::nullopt;
  const uint16_t machine = r.u16(*nt + 4);
  if (r.bad()) return std::nullopt;
  return machine;
}

std::optional<PeImage> readPeImage(const std::vector<uint8_t>& file) {
  Reader r(file);
  const auto signature = peSignatureAt(r);
  if (!signature) return std::nullopt;
  const size_t nt = *signature;
  PeImage image;
  image.machine = r.u16(nt + 4);
  const uint16_t sectionCount = r.u16(nt + 6);
  const uint16_t optionalSize = r.u16(nt + 20);
  image.isDll = (r.u16(nt + 22) & 0x2000) != 0;
  const size_t optional = nt + 24;
  const uint16_t magic = r.u16(optional);
  if (magic != 0x10B && magic != 0x20B) return std::nullopt;
  image.pe32Plus = magic == 0x20B;
  image.subsystem = r.u16(optional + 68);
  // PE32+ widens the image base and the four stack and heap sizes, which moves the data
  // directories; its import thunks are 64-bit, with the ordinal flag in the top bit.
  const size_t directories = optional + (image.pe32Plus ? 112 : 96);
  const uint32_t exportRva = r.u32(directories);
  const uint32_t importRva = r.u32(directories + 8);
  const size_t thunkSize = image.pe32Plus ? 8 : 4;
  const uint64_t ordinalFlag = uint64_t(1) << (8 * thunkSize - 1);

  std::vector<Section> sections;
  for (size_t i = 0, at = optional + optionalSize; i < sectionCount; ++i, at += 40)
    sections.push_back({r.u32(at + 12), r.u32(at + 8), r.u32(at + 20), r.u32(at + 16)});
  // 64 bits wide, so that a PE32+ thunk with reserved bits set maps nowhere.
  auto offsetOf = [&](uint64_t rva) -> size_t {
    for (const Section& s : sections)
      if (rva >= s.virtualAddress && rva - s.virtualAddress < std::max(s.virtualSize, s.rawSize))
        return size_t(s.rawOffset) + (rva - s.virtualAddress);
    return file.size();  // out of the file: every read of it fails
  };

  if (exportRva != 0) {
    const size_t dir = offsetOf(exportRva);
    image.exportName = r.text(offsetOf(r.u32(dir + 12)));
    const uint32_t nameCount = r.u32(dir + 24);
    const size_t names = offsetOf(r.u32(dir + 32));
    for (uint32_t i = 0; i < nameCount && !r.bad(); ++i) image.exports.push_back(r.text(offsetOf(r.u32(names + 4 * i))));
  }
  if (importRva != 0) {
    for (size_t d = offsetOf(importRva); !r.bad(); d += 20) {
      const uint32_t nameRva = r.u32(d + 12);
      if (nameRva == 0) break;
      Import import{r.text(offsetOf(nameRva)), {}};
      // The lookup table names the functions; a linker that leaves it out has the same in the
      // address table, which the file holds unbound.
      const uint32_t lookupRva = r.u32(d) != 0 ? r.u32(d) : r.u32(d + 16);
      for (size_t t = offsetOf(lookupRva); !r.bad(); t += thunkSize) {
        const uint64_t entry = image.pe32Plus ? r.u64(t) : r.u32(t);
        if (entry == 0) break;
        import.functions.push_back((entry & ordinalFlag) != 0 ? "#" + std::to_string(entry & 0xFFFF)
                                                              : r.text(offsetOf(entry) + 2));  // after the hint
      }
      image.imports.push_back(std::move(import));
    }
  }
  if (r.bad()) return std::nullopt;
  return image;
}

}  // namespace deliverables
