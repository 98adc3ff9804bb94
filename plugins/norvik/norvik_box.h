// The box that tells the user the Norvik tuner cannot be reached.
#pragma once

namespace kavrel {

void showNorvikUnreachableBox();

}  // namespace kavrel
