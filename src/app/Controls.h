#pragma once

namespace vx::app {

// The controls of the window, as --help and the README list them.
const char* ControlsText();

}  // namespace vx::app
