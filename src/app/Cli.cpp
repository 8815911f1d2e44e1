#include "app/Cli.h"

#include <cstdio>

namespace vx::app {
int RunCli(int, char**) {
    std::puts("vexhold: the command line is not built yet");
    return 0;
}
}  // namespace vx::app
