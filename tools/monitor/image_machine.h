// The processor a Windows DLL or program is built for, as its file's headers name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace monitor {

enum class ImageMachine { NotAnImage, I386, Amd64, Other };

struct ImageKind {
  ImageMachine machine = ImageMachine::NotAnImage;
  uint16_t code = 0;  // the header's machine field, when there is one
};

// How many of a file's first bytes to read: the headers of every ordinary DLL lie within them.
constexpr std::size_t kImageHeaderBytes = 4096;

// From the file's first bytes; NotAnImage for anything that is not a whole DOS stub followed by a
// PE signature and machine field within those bytes.
ImageKind imageKind(std::string_view firstBytes);

}  // namespace monitor
