// What the monitor says when a library it was to load is built for another processor than
// itself: the plug-in named on the command line, or the cardpult.dll that Windows' search found.
#pragma once

#include <optional>
#include <string>

#include "image_machine.h"

namespace monitor {

// Nothing when the library is of the monitor's own machine or no image at all: then its load
// failed for another reason.
std::optional<std::string> pluginOfOtherMachine(const std::string& plugin, ImageKind library, ImageMachine monitor);
std::optional<std::string> cardPultOfOtherMachine(const std::string& foundAt, ImageKind library,
                                                  ImageMachine monitor);

}  // namespace monitor
