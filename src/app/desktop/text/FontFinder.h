#pragma once
#include <string>

namespace vx::desktop {

// The DejaVu Sans file (bold or regular) on this machine: $VEXHOLD_FONT, then fontconfig, then the
// usual font folders. Empty when none is found; the caller draws stand-ins then.
std::string FindFont(bool bold);

}  // namespace vx::desktop
