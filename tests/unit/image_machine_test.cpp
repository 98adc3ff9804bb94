// Telling a DLL's processor from its file's first bytes, and the monitor's words for a library of
// the other width.
#include <gtest/gtest.h>

#include <string>

#include "image_machine.h"
#include "machine_mismatch.h"

namespace monitor {
namespace {

void putLittleEndian(std::string& bytes, std::size_t at, uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// A DOS stub whose e_lfanew points at a signature and a machine field, cut to size bytes.
std::string image(uint32_t newHeaderAt, std::string_view signature, uint16_t machine, std::size_t size) {
  std::string bytes(std::max<std::size_t>(size, std::size_t{newHeaderAt} + 6), '\xCC');
  bytes.replace(0, 2, "MZ");
  putLittleEndian(bytes, 0x3C, newHeaderAt, 4);
  if (newHeaderAt + 6 <= bytes.size()) {
    bytes.replace(newHeaderAt, 4, signature);
    putLittleEndian(bytes, newHeaderAt + 4, machine, 2);
  }
  bytes.resize(size);
  return bytes;
}

const std::string_view kPe("PE\0\0", 4);

TEST(ImageKind, ReadsTheMachineThatTheNewHeaderNames) {
  struct Case {
    std::string bytes;
    ImageMachine machine;
    uint16_t code;
  } cases[] = {
      {image(0x80, kPe, 0x14C, 0x400), ImageMachine::I386, 0x14C},
      {image(0xF8, kPe, 0x8664, 0x400), ImageMachine::Amd64, 0x8664},
      {image(0x80, kPe, 0xAA64, 0x400), ImageMachine::Other, 0xAA64},
      {image(0x40, kPe, 0x1C4, 0x40 + 6), ImageMachine::Other, 0x1C4},  // ends with the machine field
  };
  for (const Case& c : cases) {
    const ImageKind kind = imageKind(c.bytes);
    EXPECT_EQ(kind.machine, c.machine) << std::hex << c.code;
    EXPECT_EQ(kind.code, c.code);
  }
}

TEST(ImageKind, TruncatedOrForeignFilesAreNoImage) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"only the DOS magic", "MZ"},
      {"cut inside e_lfanew", image(0x80, kPe, 0x14C, 0x3E)},
      {"cut inside the machine field", image(0x80, kPe, 0x14C, 0x80 + 5)},
      {"e_lfanew past the end", image(0x2000, kPe, 0x14C, 0x400)},
      {"e_lfanew that wraps around", image(0x80, kPe, 0x14C, 0x400).replace(0x3C, 4, "\xFE\xFF\xFF\xFF")},
      {"a 16-bit NE header", image(0x80, std::string_view("NE\0\0", 4), 0x14C, 0x400)},
      {"a signature without its zeros", image(0x80, "PEPE", 0x14C, 0x400)},
      {"no DOS magic", image(0x80, kPe, 0x14C, 0x400).replace(0, 2, "ZM")},
      {"an ELF file", "\x7F" "ELF" + std::string(0x200, '\0')},
      {"text", "pulse 900\nspace 450\npulse 560\nspace 1690\npulse 560\nspace 560\npulse 560\nspace 1690\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(imageKind(c.bytes).machine, ImageMachine::NotAnImage) << c.what;
}

constexpr ImageKind kX86{ImageMachine::I386, 0x14C};
constexpr ImageKind kX64{ImageMachine::Amd64, 0x8664};
constexpr ImageKind kArm64{ImageMachine::Other, 0xAA64};

// A plug-in is named as given; cardpult.dll by where Windows' search found it.
TEST(MachineMismatch, NamesTheOtherWidthAndWhatToRunInstead) {
  using Words = std::optional<std::string> (*)(const std::string&, ImageKind, ImageMachine);
  struct Case {
    Words words;
    const char* path;
    ImageKind library;
    ImageMachine monitor;
    const char* text;
  } cases[] = {
      {pluginOfOtherMachine, "dist\\x64\\edgeline.dll", kX64, ImageMachine::I386,
       "dist\\x64\\edgeline.dll is a 64-bit DLL; this kavrel-monitor is 32-bit and can load only 32-bit plug-ins. "
       "Run the 64-bit kavrel-monitor.exe (in the x64 folder) for it, or the 32-bit edgeline.dll with this one."},
      {pluginOfOtherMachine, "../vanta.dll", kX86, ImageMachine::Amd64,
       "../vanta.dll is a 32-bit DLL; this kavrel-monitor is 64-bit and can load only 64-bit plug-ins. Run the "
       "32-bit kavrel-monitor.exe (in the folder above the x64 folder) for it, or the 64-bit vanta.dll, where "
       "there is one, with this one."},
      {pluginOfOtherMachine, "tandem2.dll", kArm64, ImageMachine::I386,
       "tandem2.dll is a DLL for another kind of processor (machine 0xAA64); this kavrel-monitor is 32-bit and can "
       "load only 32-bit plug-ins. Use the 32-bit tandem2.dll with this one."},
      {cardPultOfOtherMachine, "C:\\tools\\cardpult.dll", kX64, ImageMachine::I386,
       "C:\\tools\\cardpult.dll is a 64-bit cardpult.dll; this kavrel-monitor is 32-bit and can load only the "
       "32-bit one. Put the 32-bit cardpult.dll beside kavrel-monitor.exe, or run the 64-bit kavrel-monitor.exe "
       "(in the x64 folder)."},
      {cardPultOfOtherMachine, "C:\\x64\\cardpult.dll", kX86, ImageMachine::Amd64,
       "C:\\x64\\cardpult.dll is a 32-bit cardpult.dll; this kavrel-monitor is 64-bit and can load only the "
       "64-bit one. Put the 64-bit cardpult.dll beside kavrel-monitor.exe, or run the 32-bit kavrel-monitor.exe "
       "(in the folder above the x64 folder)."},
      {cardPultOfOtherMachine, "C:\\cardpult.dll", kArm64, ImageMachine::Amd64,
       "C:\\cardpult.dll is a cardpult.dll for another kind of processor (machine 0xAA64); this kavrel-monitor "
       "is 64-bit and can load only the 64-bit one. Put the 64-bit cardpult.dll beside kavrel-monitor.exe."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.words(c.path, c.library, c.monitor), c.text);
}

TEST(MachineMismatch, SaysNothingWhenTheLoadFailedForAnotherReason) {
  const ImageKind noImage{};
  for (ImageMachine monitor : {ImageMachine::I386, ImageMachine::Amd64}) {
    const ImageKind own{monitor, static_cast<uint16_t>(monitor == ImageMachine::I386 ? 0x14C : 0x8664)};
    for (ImageKind library : {own, noImage}) {
      EXPECT_FALSE(pluginOfOtherMachine("edgeline.dll", library, monitor));
      EXPECT_FALSE(cardPultOfOtherMachine("cardpult.dll", library, monitor));
    }
  }
}

}  // namespace
}  // namespace monitor
