// The utility's plug-in list in the registry: ziro becomes its only enabled plug-in, and the
// utility's own log-on start is removed.
#pragma once

namespace ziro {

// False when the Plug-Ins key cannot be opened (the utility is not installed); the box is shown.
bool registerAsOnlyPlugin();

}  // namespace ziro
