// The box that tells the user the Beholder tuner or its software is missing.
#pragma once

namespace kavrel {

void showBeholderMissingBox();

}  // namespace kavrel
