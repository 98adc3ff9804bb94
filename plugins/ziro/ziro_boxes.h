// The boxes of ziro's application side that the user must act on.
#pragma once

namespace ziro {

// The Plug-Ins key cannot be opened: the utility may not be installed.
void showUtilityMissingBox();

}  // namespace ziro
