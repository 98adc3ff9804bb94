// Lays out the icon directory, the bitmap header, the colour rows and the AND mask.
#include "ico_file.h"

namespace {

class LittleEndian {
 public:
  explicit LittleEndian(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void byte(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void word(std::uint32_t value) {
    byte(value & 0xFF);
    byte(value >> 8);
  }
  void dword(std::uint32_t value) {
    word(value & 0xFFFF);
    word(value >> 16);
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

constexpr std::uint32_t directorySize = 6 + 16;  // ICONDIR with one ICONDIRENTRY
constexpr std::uint32_t bitmapHeaderSize = 40;   // BITMAPINFOHEADER

}  // namespace

std::vector<std::uint8_t> icoFile(const std::vector<Pixel>& pixels, int size) {
  const std::uint32_t side = static_cast<std::uint32_t>(size);
  const std::uint32_t maskRowBytes = (side + 31) / 32 * 4;
  const std::uint32_t imageBytes = side * side * 4 + maskRowBytes * side;

  std::vector<std::uint8_t> bytes;
  LittleEndian out(bytes);
  out.word(0);  // reserved
  out.word(1);  // an icon, not a cursor
  out.word(1);  // images
  out.byte(side == 256 ? 0 : side);  // 0 stands for 256
  out.byte(side == 256 ? 0 : side);
  out.byte(0);   // no palette
  out.byte(0);
  out.word(1);   // planes
  out.word(32);  // bits per pixel
  out.dword(bitmapHeaderSize + imageBytes);
  out.dword(directorySize);

  out.dword(bitmapHeaderSize);
  out.dword(side);
  out.dword(side * 2);  // the colour rows and the mask together
  out.word(1);
  out.word(32);
  out.dword(0);  // BI_RGB
  out.dword(imageBytes);
  out.dword(0);
  out.dword(0);
  out.dword(0);
  out.dword(0);

  for (std::uint32_t row = side; row-- > 0;) {
    for (std::uint32_t column = 0; column < side; ++column) {
      const Pixel& pixel = pixels[row * side + column];
      out.byte(pixel.blue);
      out.byte(pixel.green);
      out.byte(pixel.red);
      out.byte(pixel.alpha);
    }
  }
  for (std::uint32_t row = side; row-- > 0;) {
    std::vector<std::uint8_t> mask(maskRowBytes, 0);
    for (std::uint32_t column = 0; column < side; ++column) {
      if (pixels[row * side + column].alpha == 0) mask[column / 8] |= 0x80 >> (column % 8);
    }
    bytes.insert(bytes.end(), mask.begin(), mask.end());
  }
  return bytes;
}
