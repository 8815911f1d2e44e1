#pragma once

namespace vx::app {
// Parses the command line and runs the window, the headless runner or the validator.
int RunCli(int argc, char** argv);
}  // namespace vx::app
