/*
 * Turns script text into timed commands and runs them against a ScriptHost. ParseScript splits
 * each line into tokens, finds the command in one shared table and lets its spec check the
 * arguments, so faults of form are reported before anything runs. RunCommand looks the spec up
 * again and calls it; entities, components and fields are found only then, and a CommandError from
 * those lookups ends that command with a log line, not the run. Commands added by RegisterCommand
 * must be in the table before a script using them is parsed.
 */
#include "app/Script.h"

#include "app/EntityMembers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <map>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace vx::app {
namespace {

// isspace is undefined for negative values, hence the casts to unsigned char.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Cuts a "#" comment that starts the line or follows a space, outside double quotes.
std::string_view StripComment(std::string_view line) {
    // "5 quit # end" is cut before the '#', while "5 click Menu/#1" stays whole because its '#'
    // follows a slash.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            // Skips the escaped character, so \" does not end the quoted part.
            if (ch == '\\') ++i;
            else if (ch == '"') quoted = false;
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            return line.substr(0, i);
        }
    }
    return line;
}

struct Token {
    std::string text;
    // Counted in the raw line, quotes and escapes included, so ParseScript can take the untouched
    // text after a token.
    size_t end;  // offset just past the token
};

// Splits at spaces; a token in double quotes may hold spaces (JSON string escapes apply).
bool Tokenize(std::string_view s, std::vector<Token>& out, std::string& error) {
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size()) break;
        // A quote matters only where a token starts: a"b c" gives the two tokens a"b and c".
        if (s[i] == '"') {
            size_t j = i + 1;
            while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
            // Also catches a backslash as the last character, whose step of 2 carries j past the
            // end.
            if (j >= s.size()) {
                error = "unclosed double quote";
                return false;
            }
            try {
                // The slice keeps both quotes, which makes it a JSON string and leaves the escapes
                // to the parser.
                out.push_back({Json::parse(s.substr(i, j + 1 - i)).get<std::string>(), j + 1});
            } catch (const std::exception&) {
                error = "bad quoted text " + std::string(s.substr(i, j + 1 - i));
                return false;
            }
            i = j + 1;
        } else {
            size_t j = i;
            while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
            out.push_back({std::string(s.substr(i, j - i)), j});
            i = j;
        }
    }
    return true;
}

// The whole text must be one finite number. from_chars accepts "inf" and "nan" as well, so
// isfinite has to refuse them.
bool ParseNumber(std::string_view s, double& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// ---------------------------------------------------------------- resolving targets

class CommandError {
public:
    // Not derived from std::exception, so RunCommand catches it separately, and the dump commands
    // can catch failed lookups alone.
    explicit CommandError(std::string text) : text(std::move(text)) {}
    std::string text;
};

// Like the lookups below, throws instead of returning null, so callers use the result without a
// test.
const TypeInfo& TypeNamed(const std::string& name) {
    const TypeInfo* type = Types::Find(name);
    if (!type) throw CommandError("unknown component type '" + name + "'");
    return *type;
}

Component& ComponentAt(World& world, const MemberTarget& t) {
    const TypeInfo& type = TypeNamed(t.type);
    // "*" lets the world pick a component of the type, wherever it sits. Any other path must lead
    // to an entity that has one.
    if (t.path == "*") {
        Component* c = world.FindComponentOfType(type);
        if (!c) throw CommandError("no active entity has a " + t.type);
        return *c;
    }
    Entity* e = world.FindPath(t.path);
    if (!e) throw CommandError("no entity at path '" + t.path + "'");
    Component* c = e->GetComponent(type);
    if (!c) throw CommandError("'" + t.path + "' has no " + t.type);
    return *c;
}

const FieldInfo& FieldOf(const Component& c, const std::string& member) {
    const FieldInfo* f = c.GetType().FindField(member);
    if (!f) throw CommandError(c.GetType().name + " has no field '" + member + "'");
    return *f;
}

const StaticFieldInfo& StaticOf(const MemberTarget& t) {
    const StaticFieldInfo* s = Types::FindStatic(t.type, t.member);
    if (!s) throw CommandError("no static " + t.type + "." + t.member);
    return *s;
}

// withPath must be the same as in the command's check. The result of ParseTarget is dropped here,
// so a mismatch would go on with a partly filled target.
MemberTarget TargetOf(const ScriptCommand& c, bool withPath) {
    MemberTarget t;
    ParseTarget(c.args.at(0), withPath, t);  // checked when the script was read
    return t;
}

// Picks the narrowest fitting kind: no text gives no argument, true gives 1, 3 an int, 3.0 a
// float, and "3" in quotes the text 3. 3000000000 is above INT_MAX and becomes a float. Other
// JSON, such as [1], is passed on as the raw text.
Arg ArgFromText(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::monostate{};
    const Json j = ParseValue(text);
    if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
    // Json counts unsigned numbers as integers too, so the two ranges are tested apart; casting
    // first could wrap a large value into range.
    if (j.is_number_unsigned() && j.get<unsigned long long>() <= INT_MAX) return static_cast<int>(j.get<long long>());
    if (j.is_number_integer() && !j.is_number_unsigned() && j.get<long long>() >= INT_MIN)
        return static_cast<int>(j.get<long long>());
    // A number beyond the float range stays text: the call then refuses it instead of getting infinity.
    if (j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max())
        return static_cast<float>(j.get<double>());
    if (j.is_string()) return j.get<std::string>();
    return std::string(text);
}

// ---------------------------------------------------------------- commands

std::string CheckTarget(const ScriptCommand& c, bool withPath) {
    // Checks the form only. Whether the type, entity or member exists is found out when the
    // command runs.
    MemberTarget t;
    if (ParseTarget(c.args[0], withPath, t)) return {};
    return "expected " + std::string(withPath ? "PATH:Type.member" : "Type.member") + ", got '" + c.args[0] + "'";
}

// For commands whose arguments are all numbers. Fractions pass even where a whole number is meant;
// IntArg cuts them off later.
std::string CheckNumbers(const ScriptCommand& c) {
    for (const std::string& a : c.args) {
        double v = 0;
        if (!ParseNumber(a, v)) return "expected a number, got '" + a + "'";
    }
    return {};
}

void Call(ScriptHost& host, const ScriptCommand& c) {
    const MemberTarget t = TargetOf(c, true);
    Component& comp = ComponentAt(host.world(), t);
    // Uses the raw rest of the line, so text with several words arrives as one argument.
    const Arg arg = ArgFromText(c.rest);
    // An operation wins over a routine of the same name. ConvertArg fits the argument to the kind
    // the chosen one declares.
    if (const OperationInfo* op = comp.GetType().FindOperation(t.member)) {
        op->call(comp, ConvertArg(arg, op->arg));
        return;
    }
    auto* b = dynamic_cast<Behaviour*>(&comp);
    // Routines run on a Behaviour, so a component of another kind ends in the error below even
    // when its type lists the routine.
    if (const RoutineInfo* r = comp.GetType().FindRoutine(t.member); r && b) {
        b->StartRoutine(t.member, ConvertArg(arg, r->arg));
        return;
    }
    throw CommandError(comp.GetType().name + " has no operation '" + t.member + "'");
}

// Unlike ComponentAt, this has no special case for "*": the path goes to FindPath as it is.
Entity& EntityAt(World& world, const MemberTarget& t) {
    Entity* e = world.FindPath(t.path);
    if (!e) throw CommandError("no entity at path '" + t.path + "'");
    return *e;
}

void Set(ScriptHost& host, const ScriptCommand& c) {
    const MemberTarget t = TargetOf(c, true);
    // Entity members come first, so no component is looked up for a type and member named there.
    if (IsEntityMember(t.type, t.member)) {
        const std::string err = SetEntityMember(EntityAt(host.world(), t), t.type, t.member, ParseValue(c.rest));
        if (!err.empty()) throw CommandError(c.args[0] + ": " + err);
        return;
    }
    Component& comp = ComponentAt(host.world(), t);
    const FieldInfo& f = FieldOf(comp, t.member);
    const Json value = ParseValue(c.rest);
    // The enabled flag goes through SetEnabled so that the enable and disable steps run.
    if (auto* b = dynamic_cast<Behaviour*>(&comp); b && t.member == "enabled") {
        // Filled from the JSON value; on a bad value the command throws before SetEnabled and the
        // flag keeps its state.
        bool on = b->enabled();
        const std::string err = Codec<bool>::Read(on, value, GlobalReadContext());
        if (!err.empty()) throw CommandError(c.args[0] + ": " + err);
        b->SetEnabled(on);
        return;
    }
    // The field's setter checks the value itself and returns text when it refuses; the target is
    // added in front for the log.
    const std::string err = f.set(&comp, value, GlobalReadContext());
    if (!err.empty()) throw CommandError(c.args[0] + ": " + err);
}

void SetStatic(ScriptHost&, const ScriptCommand& c) {
    const MemberTarget t = TargetOf(c, false);
    const std::string err = StaticOf(t).set(ParseValue(c.rest));
    if (!err.empty()) throw CommandError(c.args[0] + ": " + err);
}

void Dump(ScriptHost& host, const ScriptCommand& c) {
    Json value;
    try {
        const MemberTarget t = TargetOf(c, true);
        if (IsEntityMember(t.type, t.member)) {
            // The dereference relies on GetEntityMember knowing every name that IsEntityMember
            // accepts.
            value = *GetEntityMember(EntityAt(host.world(), t), t.type, t.member);
        } else {
            Component& comp = ComponentAt(host.world(), t);
            if (t.member == "*") {  // every field at once
                value = Json::object();
                for (const FieldInfo* f : comp.GetType().AllFields()) value[f->name] = f->get(&comp, GlobalWriteContext());
            } else {
                value = FieldOf(comp, t.member).get(&comp, GlobalWriteContext());
            }
        }
    } catch (const CommandError&) {
        host.AddDump(c.args[0], nullptr);  // one dump per line, even when it failed
        // Passed on so that RunCommand still logs the reason; the null entry alone does not tell
        // it.
        throw;
    }
    host.AddDump(c.args[0], std::move(value));
}

void DumpStatic(ScriptHost& host, const ScriptCommand& c) {
    Json value;
    try {
        value = StaticOf(TargetOf(c, false)).get();
    } catch (const CommandError&) {
        // As in Dump, a failed lookup leaves a null entry, so the dumps still line up with the
        // script's dump lines.
        host.AddDump(c.args[0], nullptr);
        throw;
    }
    host.AddDump(c.args[0], std::move(value));
}

Input& InputOf(ScriptHost& h) { return h.world().GetSystem<Input>(); }
UiSystem& UiOf(ScriptHost& h) { return h.world().GetSystem<UiSystem>(); }

// Arguments were checked as numbers when the script was read.
float FloatArg(const ScriptCommand& c, size_t i) {
    double v = 0;
    ParseNumber(c.args[i], v);
    return static_cast<float>(v);
}
// Limits the value before the cast, because casting a number outside the int range is undefined:
// 3e9 gives 2000000000. Fractions are cut toward zero, so 1.7 gives 1.
int IntArg(const ScriptCommand& c, size_t i) {
    const double v = FloatArg(c, i);
    return v > 2e9 ? 2000000000 : (v < -2e9 ? -2000000000 : static_cast<int>(v));
}

std::string CheckPadAxis(const ScriptCommand& c) {
    Gamepad::Axis a;
    // Only whether the name is known counts here. The axis found is dropped, and the command hands
    // the name to Gamepad again when it runs.
    if (!Gamepad::AxisNamed(c.args[0], a)) return "unknown axis '" + c.args[0] + "'";
    double v = 0;
    if (!ParseNumber(c.args[1], v)) return "expected a number, got '" + c.args[1] + "'";
    return {};
}

std::string CheckPadButton(const ScriptCommand& c) {
    Gamepad::Button b;
    if (!Gamepad::ButtonNamed(c.args[0], b)) return "unknown button '" + c.args[0] + "'";
    // The exact words matter: the command treats "down" as pressed and anything else as released.
    if (c.args[1] != "down" && c.args[1] != "up") return "expected down or up, got '" + c.args[1] + "'";
    return {};
}

std::string CheckOnOff(const ScriptCommand& c) {
    if (c.args[0] != "on" && c.args[0] != "off") return "expected on or off, got '" + c.args[0] + "'";
    return {};
}

// Built on first use and then kept, so RegisterCommand can add to it at any time. A map's entries
// stay in place as others are added, which keeps pointers from FindCommand valid.
std::map<std::string, CommandSpec, std::less<>>& Commands() {
    static std::map<std::string, CommandSpec, std::less<>> table = [] {
        std::map<std::string, CommandSpec, std::less<>> t;
        // Makes a check for targets with or without a path. withPath is captured by value because
        // the check outlives this call.
        auto target = [](bool withPath) { return [withPath](const ScriptCommand& c) { return CheckTarget(c, withPath); }; };
        t["call"] = {"call PATH:Type.Operation [ARG]", 1, -1, target(true), Call};
        // The entries give usage, fewest and most arguments, check and action; -1 sets no upper
        // limit. A value with spaces counts as several arguments: "set P:T.f [1, 2, 3]" has four,
        // but Set reads the value from `rest`.
        t["set"] = {"set PATH:Type.field VALUE", 2, -1, target(true), Set};
        t["set-static"] = {"set-static Type.field VALUE", 2, -1, target(false), SetStatic};
        t["dump"] = {"dump PATH:Type.field", 1, 1, target(true), Dump};
        t["dump-static"] = {"dump-static Type.field", 1, 1, target(false), DumpStatic};
        t["background"] = {"background", 0, 0, nullptr, [](ScriptHost& h, const ScriptCommand&) { h.world().SetBackground(true); }};
        t["foreground"] = {"foreground", 0, 0, nullptr, [](ScriptHost& h, const ScriptCommand&) { h.world().SetBackground(false); }};
        t["quit"] = {"quit", 0, 0, nullptr, [](ScriptHost& h, const ScriptCommand&) { h.world().Quit(); }};
        // Input and UI: fed to the input snapshot as a finger or key would be.
        t["touch-down"] = {"touch-down ID X Y", 3, 3, CheckNumbers, [](ScriptHost& h, const ScriptCommand& c) {
            InputOf(h).TouchDown(IntArg(c, 0), FloatArg(c, 1), FloatArg(c, 2));
        }};
        t["touch-move"] = {"touch-move ID X Y", 3, 3, CheckNumbers, [](ScriptHost& h, const ScriptCommand& c) {
            InputOf(h).TouchMove(IntArg(c, 0), FloatArg(c, 1), FloatArg(c, 2));
        }};
        t["touch-up"] = {"touch-up ID", 1, 1, CheckNumbers,
                         [](ScriptHost& h, const ScriptCommand& c) { InputOf(h).TouchUp(IntArg(c, 0)); }};
        t["touch-cancel"] = {"touch-cancel ID", 1, 1, CheckNumbers,
                             [](ScriptHost& h, const ScriptCommand& c) { InputOf(h).TouchCancel(IntArg(c, 0)); }};
        // Without a third argument the button is 0.
        t["pointer-down"] = {"pointer-down X Y [BUTTON]", 2, 3, CheckNumbers, [](ScriptHost& h, const ScriptCommand& c) {
            InputOf(h).PointerDown(FloatArg(c, 0), FloatArg(c, 1), c.args.size() > 2 ? IntArg(c, 2) : 0);
        }};
        t["pointer-up"] = {"pointer-up X Y [BUTTON]", 2, 3, CheckNumbers, [](ScriptHost& h, const ScriptCommand& c) {
            InputOf(h).PointerUp(FloatArg(c, 0), FloatArg(c, 1), c.args.size() > 2 ? IntArg(c, 2) : 0);
        }};
        t["pointer-move"] = {"pointer-move X Y", 2, 2, CheckNumbers, [](ScriptHost& h, const ScriptCommand& c) {
            InputOf(h).PointerMove(FloatArg(c, 0), FloatArg(c, 1));
        }};
        // The desktop without a touch device: the mouse's left button is also finger 0.
        t["pointer-touch"] = {"pointer-touch on|off", 1, 1, CheckOnOff, [](ScriptHost& h, const ScriptCommand& c) {
            InputOf(h).settings.pointerActsAsTouch = c.args[0] == "on";
        }};
        t["screen-size"] = {"screen-size WIDTH HEIGHT", 2, 2, CheckNumbers, [](ScriptHost& h, const ScriptCommand& c) {
            InputOf(h).SetScreenSize(IntArg(c, 0), IntArg(c, 1));
        }};
        // Key names have no check when the script is read; they reach Input as written.
        t["key-down"] = {"key-down NAME", 1, 1, nullptr,
                         [](ScriptHost& h, const ScriptCommand& c) { InputOf(h).KeyDown(c.args[0]); }};
        t["key-up"] = {"key-up NAME", 1, 1, nullptr,
                       [](ScriptHost& h, const ScriptCommand& c) { InputOf(h).KeyUp(c.args[0]); }};
        t["pad-axis"] = {"pad-axis NAME VALUE", 2, 2, CheckPadAxis, [](ScriptHost& h, const ScriptCommand& c) {
            h.world().GetSystem<Gamepad>().SetAxis(c.args[0], FloatArg(c, 1));
        }};
        t["pad-button"] = {"pad-button NAME down|up", 2, 2, CheckPadButton, [](ScriptHost& h, const ScriptCommand& c) {
            h.world().GetSystem<Gamepad>().SetButton(c.args[0], c.args[1] == "down");
        }};
        t["pad-release"] = {"pad-release", 0, 0, nullptr,
                            [](ScriptHost& h, const ScriptCommand&) { h.world().GetSystem<Gamepad>().Release(); }};
        // The path is tried only at run time. A press that finds nothing to act on is a warning,
        // and the script goes on.
        t["press"] = {"press PATH", 1, 1, nullptr, [](ScriptHost& h, const ScriptCommand& c) {
            if (!UiOf(h).Press(c.args[0])) Log::Warning("script line {}: press {} had no effect", c.line, c.args[0]);
        }};
        t["release"] = {"release PATH", 1, 1, nullptr, [](ScriptHost& h, const ScriptCommand& c) {
            if (!UiOf(h).Release(c.args[0])) Log::Warning("script line {}: release {} had no effect", c.line, c.args[0]);
        }};
        t["click"] = {"click PATH", 1, 1, nullptr, [](ScriptHost& h, const ScriptCommand& c) {
            if (!UiOf(h).Click(c.args[0])) Log::Warning("script line {}: click {} had no effect", c.line, c.args[0]);
        }};
        return t;
    }();
    return table;
}

}  // namespace

// A name already in the table gets the new spec, built-in commands included.
void RegisterCommand(const std::string& name, CommandSpec spec) { Commands()[name] = std::move(spec); }

const CommandSpec* FindCommand(std::string_view name) {
    auto it = Commands().find(name);
    return it == Commands().end() ? nullptr : &it->second;
}

// The last colon ends the path and the first dot after it ends the type, so
// "A:B:Transform.position.x" gives path "A:B", type "Transform" and member "position.x". On false,
// `out` may already hold the path.
bool ParseTarget(std::string_view text, bool withPath, MemberTarget& out) {
    std::string_view member = text;
    if (withPath) {
        const size_t colon = text.rfind(':');
        if (colon == std::string_view::npos || colon == 0) return false;
        out.path = std::string(text.substr(0, colon));
        member = text.substr(colon + 1);
    }
    const size_t dot = member.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= member.size()) return false;
    out.type = std::string(member.substr(0, dot));
    out.member = std::string(member.substr(dot + 1));
    return true;
}

// Text that is not valid JSON becomes a string instead of an error: 3 is a number, hello the
// string "hello", and "3" in quotes the string "3". Empty text gives an empty string.
Json ParseValue(std::string_view text) {
    text = Trim(text);
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return Json(std::string(text));
    return j;
}

Script ParseScript(std::string_view text) {
    Script script;
    int lineNo = 0;
    size_t pos = 0;
    // <= also visits the empty piece after a final newline, which is skipped as a blank line. A
    // last line without a newline sets pos past the size and ends the loop.
    while (pos <= text.size()) {
        const size_t nl = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // This drops "#!" settings lines as comments too; ReadRecordedRun is what reads those.
        line = Trim(StripComment(line));
        if (line.empty()) continue;
        // Every failure below skips just its own line, so one pass gathers the errors of the whole
        // script.
        auto fail = [&](const std::string& why) {
            script.errors.push_back("script line " + std::to_string(lineNo) + ": " + why);
        };
        std::vector<Token> tokens;
        std::string error;
        if (!Tokenize(line, tokens, error)) {
            fail(error);
            continue;
        }
        ScriptCommand c;
        c.line = lineNo;
        // The line is not empty here, so there is at least one token. Negative times are refused.
        if (!ParseNumber(tokens[0].text, c.t) || c.t < 0) {
            fail("expected a time in seconds first, got '" + tokens[0].text + "'");
            continue;
        }
        if (tokens.size() < 2) {
            fail("a command must follow the time");
            continue;
        }
        c.name = tokens[1].text;
        const CommandSpec* spec = FindCommand(c.name);
        if (!spec) {
            fail("unknown command '" + c.name + "'");
            continue;
        }
        for (size_t i = 2; i < tokens.size(); ++i) c.args.push_back(tokens[i].text);
        // The untouched text after the first argument, with inner spaces and quotes kept: "2 call
        // A:B.C hello world" gives "hello world". The offset fits because the tokens were cut from
        // this same trimmed line.
        if (tokens.size() > 2) c.rest = std::string(Trim(line.substr(tokens[2].end)));
        const int n = static_cast<int>(c.args.size());
        if (n < spec->minArgs || (spec->maxArgs >= 0 && n > spec->maxArgs)) {
            fail("usage: " + spec->usage);
            continue;
        }
        // Runs after the count test, so checks may index the required arguments without testing
        // the size.
        if (spec->check) {
            const std::string why = spec->check(c);
            if (!why.empty()) {
                fail(c.name + ": " + why);
                continue;
            }
        }
        script.commands.push_back(std::move(c));
    }
    // Lines may stand in any order of time. The stable sort keeps file order at equal times, so a
    // touch-down written before a touch-up at the same second still comes first.
    std::stable_sort(script.commands.begin(), script.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.t < b.t; });
    return script;
}

void RunCommand(ScriptHost& host, const ScriptCommand& command) {
    const CommandSpec* spec = FindCommand(command.name);
    // A name no longer found, or a spec without an action, does nothing.
    if (!spec || !spec->run) return;
    try {
        spec->run(host, command);
    } catch (const CommandError& e) {
        Log::Error("script line {}: {}: {}", command.line, command.name, e.text);
    } catch (const std::exception& e) {
        Log::Error("script line {}: {}: {}", command.line, command.name, e.what());
    }
}

}  // namespace vx::app
