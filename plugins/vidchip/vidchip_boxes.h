// The boxes of vidchip: the tuner not found, and the tuner failing while it is read.
#pragma once

namespace kavrel {

void showAverTunerMissingBox();
void showAverTunerErrorBox();

}  // namespace kavrel
