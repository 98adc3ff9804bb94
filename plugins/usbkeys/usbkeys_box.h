// The box that tells the user the IgorPlug-type receiver's driver library is missing.
#pragma once

namespace kavrel {

void showMivorMissingBox();

}  // namespace kavrel
