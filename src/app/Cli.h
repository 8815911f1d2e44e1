#pragma once
#include <iosfwd>
#include <string>

#include "app/RunOptions.h"

namespace vx::app {
// Parses the command line and runs the window, the headless runner or the validator.
int RunCli(int argc, char** argv);

// Parses the command line only. Returns -1 when the run may go on, else the exit code (help
// was shown on `out`, or a value was refused with a message on `err`).
int ParseCommandLine(int argc, const char* const* argv, RunOptions& options, bool& validate, std::ostream& out,
                     std::ostream& err);
}  // namespace vx::app
