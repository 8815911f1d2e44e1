#pragma once
// A binding names an operation to call when something happens (a button click, a tween's end):
// the target entity, optionally the component type, the operation and an optional argument.
//
//   {"target": "Canvas/Menu", "operation": "Play"}
//   {"target": "Player", "component": "Gun", "operation": "SetAmmo", "argument": 30}
//   {"target": "Canvas/Panel", "component": "Entity", "operation": "SetActive", "argument": false}
//   {"target": "Game", "operation": "Select", "argument": {"entity": "Canvas/Slot3"}}
#include <string>
#include <string_view>

#include "engine/Reflection.h"

namespace vx {

// The optional argument: null, a number (integer or not), a string, true/false (as 1/0) or
// {"entity": "path"}.
struct BindingArg {
    Arg value;
    bool operator==(const BindingArg& o) const { return value == o.value; }
};

template <>
struct Codec<BindingArg> {
    static constexpr bool kSupported = true;
    static std::string TypeName() { return "argument"; }
    static Json Write(const BindingArg& a, const WriteContext& c);
    static std::string Read(BindingArg& a, const Json& j, const ReadContext& c);
};

struct Binding {
    VX_RECORD(Binding)
    Handle<Entity> target;
    std::string component;  // empty: every component of the target that has the operation
    std::string operation;
    BindingArg argument;

    // Calls it now. `what` names the caller in error lines. `fallbackArg` is passed when the
    // binding has no argument of its own.
    bool Invoke(std::string_view what, const Arg& fallbackArg = {}) const;
};

// Calls `operation` on `target` through the descriptors:
//  - component empty: on every component of the entity whose type has the operation (engine
//    components included, enabled or not, as messages do); if none has it, the routine of that
//    name is started on every behaviour that has one;
//  - component "Entity": the entity's own operation SetActive(bool);
//  - another component name: on the first component of that type (or a subtype).
// An unknown target, type or operation is an error in the log and nothing else.
bool InvokeOperation(Entity* target, std::string_view component, std::string_view operation, const Arg& arg,
                     std::string_view what);

}  // namespace vx
