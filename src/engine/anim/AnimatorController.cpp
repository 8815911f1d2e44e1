/*
 * Turns the JSON of an animator controller into the indexed form that Animator runs. Parameters
 * are read first, then states, the default state and last the transitions, because each
 * transition's names are resolved to indices in the lists already built. Problems are collected in
 * a shared DataCheck instead of ending the read, so one pass can report many of them. What is kept
 * is consistent: a stored transition points at existing states, and its conditions have modes that
 * fit their parameters. Validation runs the same reader and keeps only the errors.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <limits>
#include <set>

#include "engine/anim/DataCheck.h"
#include "engine/json/JsonText.h"

namespace vx {
namespace {

using anim::DataCheck;

// Stands in a transition's "from" for any state. ReadStates refuses it as a state name, so the two
// cannot be confused.
constexpr const char* kAnyState = "*";

// Matches the exact lower-case words and leaves `out` untouched when it returns false.
bool ParseType(const std::string& s, AnimatorParameterType& out) {
    if (s == "trigger") out = AnimatorParameterType::Trigger;
    else if (s == "int") out = AnimatorParameterType::Int;
    else if (s == "float") out = AnimatorParameterType::Float;
    else if (s == "bool") out = AnimatorParameterType::Bool;
    else return false;
    return true;
}

// Knows only the words; whether a mode suits the parameter is left to ModeFits.
bool ParseMode(const std::string& s, AnimatorConditionMode& out) {
    if (s == "trigger") out = AnimatorConditionMode::Trigger;
    else if (s == "greater") out = AnimatorConditionMode::Greater;
    else if (s == "less") out = AnimatorConditionMode::Less;
    else if (s == "equals") out = AnimatorConditionMode::Equals;
    else if (s == "notEqual") out = AnimatorConditionMode::NotEqual;
    else if (s == "true") out = AnimatorConditionMode::True;
    else if (s == "false") out = AnimatorConditionMode::False;
    else return false;
    return true;
}

// Keeps Animator::Holds reading the member that the parameter's setter writes. An int tested with
// "true", for instance, would read the bool, which SetInteger never changes.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    switch (type) {
        case AnimatorParameterType::Trigger: return mode == AnimatorConditionMode::Trigger;
        case AnimatorParameterType::Bool: return mode == AnimatorConditionMode::True || mode == AnimatorConditionMode::False;
        case AnimatorParameterType::Int:
        case AnimatorParameterType::Float:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less ||
                   mode == AnimatorConditionMode::Equals || mode == AnimatorConditionMode::NotEqual;
    }
    return false;
}

// Completes the error text in ReadCondition, so its words must agree with ParseMode and ModeFits.
const char* ModesFor(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Bool: return "true or false";
        default: return "greater, less, equals or notEqual";
    }
}

// The list is optional. An entry without a usable name or type is skipped, while one with a bad
// default is kept, so that conditions naming it still resolve.
void ReadParameters(const Json& j, AnimatorController& c, DataCheck& check) {
    auto it = j.find("parameters");
    if (it == j.end()) return;
    if (!it->is_array()) {
        check.Error("parameters", detail::Expected("an array", *it));
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& p = (*it)[i];
        // Errors go by position until the name is known, and by name after that.
        std::string where = "parameter " + std::to_string(i);
        if (!p.is_object()) {
            check.Error(where, detail::Expected("an object", p));
            continue;
        }
        AnimatorParameter param;
        if (!check.String(p, "name", param.name, where, true)) continue;
        where = "parameter '" + param.name + "'";
        check.UnknownKeys(p, {"name", "type", "default"}, where);
        if (param.name.empty()) {
            check.Error(where, "name: empty");
            continue;
        }
        // Looks only at entries already accepted: the first valid declaration wins, and one
        // skipped for a bad type leaves its name free.
        if (c.FindParameter(param.name) >= 0) {
            check.Error(where, "name: declared twice");
            continue;
        }
        std::string type;
        if (!check.String(p, "type", type, where, true)) continue;
        if (!ParseType(type, param.type)) {
            check.Error(where, "type: '" + type + "' is none of trigger, int, float, bool");
            continue;
        }
        if (auto d = p.find("default"); d != p.end()) {
            switch (param.type) {
                // Reported, but the parameter is still added; a trigger starts out unset.
                case AnimatorParameterType::Trigger: check.Error(where, "default: a trigger has no default"); break;
                case AnimatorParameterType::Bool:
                    if (d->is_boolean()) param.defaultBool = d->get<bool>();
                    else check.Error(where, "default: " + detail::Expected("true or false", *d));
                    break;
                case AnimatorParameterType::Int:
                    if (d->is_number_integer() && std::abs(d->get<long long>()) <= 2147483647LL)
                        param.defaultInt = static_cast<int>(d->get<long long>());
                    else check.Error(where, "default: " + detail::Expected("an integer", *d));
                    break;
                case AnimatorParameterType::Float:
                    // Two separate tests, as a JSON number is read as a double: 1e39 is finite
                    // there but exceeds the largest float, about 3.4e38, and must not reach the
                    // narrowing below.
                    if (!d->is_number() || !std::isfinite(d->get<double>()))
                        check.Error(where, "default: " + detail::Expected("a number", *d));
                    else if (std::fabs(d->get<double>()) > std::numeric_limits<float>::max())
                        check.Error(where, "default: " + detail::BeyondFloat(*d));
                    else param.defaultFloat = d->get<float>();
                    break;
            }
        }
        // Reached only with a unique, non-empty name and a known type. The position here is the
        // index that conditions store.
        c.parameters.push_back(std::move(param));
    }
}

// Unlike the parameters, the states are required, and a missing list is an error of its own.
void ReadStates(const Json& j, AnimatorController& c, DataCheck& check) {
    auto it = j.find("states");
    if (it == j.end() || !it->is_array()) {
        check.Error("states", it == j.end() ? "missing" : detail::Expected("an array", *it));
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& s = (*it)[i];
        std::string where = "state " + std::to_string(i);
        if (!s.is_object()) {
            check.Error(where, detail::Expected("an object", s));
            continue;
        }
        AnimatorState state;
        if (!check.String(s, "name", state.name, where, true)) continue;
        where = "state '" + state.name + "'";
        check.UnknownKeys(s, {"name", "clip", "length", "loop", "speed"}, where);
        // An empty name is refused as well as the any-state mark.
        if (state.name.empty() || state.name == kAnyState) {
            check.Error(where, "name: must be a name other than \"\" and \"*\"");
            continue;
        }
        // Names must be unique because transitions and the default state find their state by name.
        if (c.FindState(state.name) >= 0) {
            check.Error(where, "name: declared twice");
            continue;
        }
        // The results of these four reads are not tested: a state with a bad optional field stays
        // in the list, so the transitions that name it still resolve.
        check.String(s, "clip", state.clip, where, false);
        // Animator::Update divides by this length to turn seconds into passes.
        check.Number(s, "length", state.length, where, false, 0, true);
        check.Bool(s, "loop", state.loop, where);
        check.Number(s, "speed", state.speed, where, false, 0, false);
        // Indices count accepted states, not file entries: if entry 0 is skipped, entry 1 becomes
        // state 0.
        c.states.push_back(std::move(state));
    }
    // Also reached when every entry was refused. The controller is still returned, and
    // Animator::Update does nothing for one without states.
    if (c.states.empty()) check.Error("states", "no state is declared");
}

// Fills `out` and returns true when the condition can be used. On false `out` may be half filled,
// and the caller drops it.
bool ReadCondition(const Json& cj, const AnimatorController& c, AnimatorCondition& out, DataCheck& check,
                   const std::string& where) {
    if (!cj.is_object()) {
        check.Error(where, detail::Expected("an object", cj));
        return false;
    }
    check.UnknownKeys(cj, {"parameter", "mode", "value"}, where);
    std::string name;
    if (!check.String(cj, "parameter", name, where, true)) return false;
    // Resolved to an index here so that no name lookup is needed while animating. This is why
    // ReadParameters has to run first.
    out.parameter = c.FindParameter(name);
    if (out.parameter < 0) {
        check.Error(where, "parameter: '" + name + "' is not declared");
        return false;
    }
    const AnimatorParameterType type = c.parameters[out.parameter].type;
    // A trigger has just one fitting mode, so the file may leave it out; the other types must
    // state theirs.
    std::string mode = type == AnimatorParameterType::Trigger ? "trigger" : "";
    if (!check.String(cj, "mode", mode, where, type != AnimatorParameterType::Trigger)) {
        // For a trigger the preset word is still there when the key is absent, and reading goes on
        // with it.
        if (mode.empty()) return false;
    }
    // ParseMode has to come first, since ModeFits judges the mode it has just stored.
    if (!ParseMode(mode, out.mode) || !ModeFits(type, out.mode)) {
        check.Error(where, "mode: '" + mode + "' does not fit parameter '" + name + "'; use " + ModesFor(type));
        return false;
    }
    const bool numeric = type == AnimatorParameterType::Int || type == AnimatorParameterType::Float;
    auto v = cj.find("value");
    if (!numeric) {
        // A needless value is reported without giving up the condition, whose meaning is clear
        // without it.
        if (v != cj.end()) check.Error(where, "value: only int and float conditions take a value");
        return true;
    }
    if (v == cj.end() || !v->is_number() || !std::isfinite(v->get<double>())) {
        check.Error(where, "value: " + (v == cj.end() ? std::string("missing") : detail::Expected("a number", *v)));
        return false;
    }
    // An int parameter could never equal 2.5, so a fraction is refused instead of giving a
    // condition that cannot hold.
    if (type == AnimatorParameterType::Int && !v->is_number_integer()) {
        check.Error(where, "value: " + detail::Expected("an integer", *v));
        return false;
    }
    out.value = v->get<double>();
    return true;
}

// Adds each good transition to its source state or to the any-state list. The states must be
// complete by now, as a transition may lead to one declared anywhere in the file.
void ReadTransitions(const Json& j, AnimatorController& c, DataCheck& check) {
    auto it = j.find("transitions");
    if (it == j.end()) return;
    if (!it->is_array()) {
        check.Error("transitions", detail::Expected("an array", *it));
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& tj = (*it)[i];
        std::string where = "transition " + std::to_string(i);
        if (!tj.is_object()) {
            check.Error(where, detail::Expected("an object", tj));
            continue;
        }
        std::string from, to;
        // Both ends are read before either result is tested, so an entry lacking both gets both
        // checked.
        const bool hasFrom = check.String(tj, "from", from, where, true);
        const bool hasTo = check.String(tj, "to", to, where, true);
        if (!hasFrom || !hasTo) continue;
        where += " (" + from + " -> " + to + ")";
        check.UnknownKeys(tj, {"from", "to", "conditions", "exitTime", "toSelf"}, where);
        const bool fromAny = from == kAnyState;
        // -1 stands both for the any-state mark and for an unknown name; fromAny tells them apart.
        const int fromIndex = fromAny ? -1 : c.FindState(from);
        AnimatorTransition t;
        t.to = c.FindState(to);
        // Cleared rather than leaving at once, so that the remaining fields of a bad transition
        // are checked in the same run.
        bool good = true;
        if (!fromAny && fromIndex < 0) {
            check.Error(where, "from: no state '" + from + "'");
            good = false;
        }
        if (t.to < 0) {
            check.Error(where, "to: no state '" + to + "'");
            good = false;
        }
        if (auto ex = tj.find("exitTime"); ex != tj.end())
            t.hasExitTime = check.Number(tj, "exitTime", t.exitTime, where, false, 0, false);
        check.Bool(tj, "toSelf", t.toSelf, where);
        // Reported, yet the transition is kept: Animator::TryTransitions looks at toSelf only for
        // the any-state list. A state's own transition back to itself works without it.
        if (t.toSelf && !fromAny) check.Error(where, "toSelf: only transitions from \"*\" take it");
        if (auto cs = tj.find("conditions"); cs != tj.end()) {
            if (!cs->is_array()) {
                check.Error(where, "conditions: " + detail::Expected("an array", *cs));
                good = false;
            } else {
                for (size_t k = 0; k < cs->size(); ++k) {
                    AnimatorCondition cond;
                    if (ReadCondition((*cs)[k], c, cond, check, where + ": condition " + std::to_string(k)))
                        t.conditions.push_back(cond);
                    else good = false;  // a transition missing a condition would fire too readily
                }
            }
        }
        // With neither, nothing would hold the transition back and it would fire as soon as it was
        // tried. An empty conditions array counts as none.
        if (good && t.conditions.empty() && !t.hasExitTime) {
            check.Error(where, "needs a condition or an exit time");
            good = false;
        }
        if (!good) continue;
        // Appending keeps file order, which decides who goes first when several could fire. In the
        // other branch fromIndex is a real index, because an unknown source has cleared `good`.
        if (fromAny) c.anyState.push_back(std::move(t));
        else c.states[fromIndex].transitions.push_back(std::move(t));
    }
}

}  // namespace

// A linear search for an exact name, giving -1 when it is absent. It also works on a half-built
// list, which the duplicate checks rely on.
int AnimatorController::FindParameter(std::string_view parameter) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameter) return static_cast<int>(i);
    return -1;
}

// Works as FindParameter does; the index stays right only while the order of states does not
// change.
int AnimatorController::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

// The result is never null, even for bad input, so callers must look at `errors` to learn whether
// the data was good.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& name,
                                                                 const std::string& source,
                                                                 std::vector<std::string>& errors) {
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    DataCheck check(source, errors);
    // The controller returned here has a name but no states.
    if (!j.is_object()) {
        check.Error("", detail::Expected("an object", j));
        return c;
    }
    check.UnknownKeys(j, {"parameters", "states", "defaultState", "transitions"}, "");
    ReadParameters(j, *c, check);
    ReadStates(j, *c, check);
    std::string defaultState;
    // Needs the states read above. When the key is absent or names no known state, defaultState
    // stays 0, the first accepted state.
    if (check.String(j, "defaultState", defaultState, "", false)) {
        const int index = c->FindState(defaultState);
        if (index >= 0) c->defaultState = index;
        else check.Error("defaultState", "no state '" + defaultState + "'; the first state is used");
    }
    ReadTransitions(j, *c, check);
    return c;
}

// Passes the path as both the controller's name and the source shown in errors; the controller
// itself is thrown away.
std::vector<std::string> ValidateAnimatorFile(const std::string& path) {
    Json j;
    // Text that does not parse gives this one error, as there is no data to check further.
    if (std::string e = JsonText::ParseFile(path, j); !e.empty()) return {e};
    std::vector<std::string> errors;
    AnimatorController::FromJson(j, path, path, errors);
    return errors;
}

}  // namespace vx
