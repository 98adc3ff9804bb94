// icon-art OUTDIR: draws Kavrel.3's icon at 16, 32, 64 and 256 pixels as kavrel-<size>.ico.
#include <cstdio>
#include <fstream>
#include <string>

#include "artwork.h"
#include "ico_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon-art OUTDIR\n");
    return 2;
  }
  for (const int size : {16, 32, 64, 256}) {
    const std::string path = std::string(argv[1]) + "/kavrel-" + std::to_string(size) + ".ico";
    const std::vector<std::uint8_t> bytes = icoFile(drawArtwork(size), size);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
      std::fprintf(stderr, "icon-art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
