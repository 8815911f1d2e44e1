#pragma once
// Runs the built `vexhold` with arguments and collects its standard output and exit code.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vx::test {

struct Outcome {
    int code = -1;
    std::string out;  // standard output
};

// A shell command line; standard error is dropped.
inline Outcome RunShell(const std::string& commandLine) {
    const std::string command = "(" + commandLine + ") 2>/dev/null";
    Outcome o;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return o;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) o.out.append(buffer, n);
    const int status = pclose(pipe);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

inline Outcome RunBinary(const std::string& args) { return RunShell(std::string(VEXHOLD_BINARY) + " " + args); }

}  // namespace vx::test
