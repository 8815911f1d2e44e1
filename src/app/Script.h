#pragma once
// Headless scripts: one command a line, "<seconds since start, unscaled> <command> <args>",
// "#" starts a comment. Commands are looked up in a table, so other modules (input, UI)
// can add or replace theirs.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Value.h"

namespace vx {
class World;
}

namespace vx::app {

struct ScriptCommand {
    int line = 0;
    double t = 0;
    std::string name;
    std::vector<std::string> args;  // split at spaces; "double quotes" keep a token together
    std::string rest;               // the text after the first argument (a VALUE with spaces)
};

struct Script {
    std::vector<ScriptCommand> commands;  // in order of time, then of line
    std::vector<std::string> errors;      // "script line N: ..."
};

// What commands act on.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual World& world() = 0;
    virtual void AddDump(const std::string& path, Json value) = 0;
};

struct CommandSpec {
    std::string usage;  // "set PATH:Type.field VALUE"
    int minArgs = 0;
    int maxArgs = 0;  // -1: any
    // Checks the arguments when the script is read; returns an error text, empty when fine.
    std::function<std::string(const ScriptCommand&)> check;
    // Runs the command; errors go to the log with the line number.
    std::function<void(ScriptHost&, const ScriptCommand&)> run;
};

void RegisterCommand(const std::string& name, CommandSpec spec);
const CommandSpec* FindCommand(std::string_view name);

Script ParseScript(std::string_view text);
void RunCommand(ScriptHost& host, const ScriptCommand& command);

// "PATH:Type.member" (withPath) or "Type.member".
struct MemberTarget {
    std::string path;
    std::string type;
    std::string member;
};
bool ParseTarget(std::string_view text, bool withPath, MemberTarget& out);

// A script value: JSON text, or a bare word taken as a string.
Json ParseValue(std::string_view text);

}  // namespace vx::app
