/*
 * Stores a call as data and carries it out later. Target, component name, operation name and
 * argument are read from JSON, and the names are looked up through type descriptors when the event
 * happens. Binding::Invoke picks the argument and hands over to InvokeOperation, which chooses the
 * components. Failed lookups are logged with the caller's label and returned as false.
 */
#include "engine/ui/Binding.h"

#include <cmath>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/Log.h"

namespace vx {

VX_DESCRIBE_RECORD(Binding) { t.VX_FIELD(target).VX_FIELD(component).VX_FIELD(operation).VX_FIELD(argument); }

// The held alternative decides the JSON form. An entity becomes an object with a path rather than
// a bare string, which keeps it apart from plain text when Read gets it back; an empty argument
// falls through to null.
Json Codec<BindingArg>::Write(const BindingArg& a, const WriteContext& c) {
    if (auto* i = std::get_if<int>(&a.value)) return *i;
    // JSON has no form for infinity or NaN, so such a float is written as null.
    if (auto* f = std::get_if<float>(&a.value)) return std::isfinite(*f) ? Json(*f) : Json(nullptr);
    if (auto* s = std::get_if<std::string>(&a.value)) return *s;
    if (auto* e = std::get_if<Handle<Entity>>(&a.value)) {
        Json out = Json::object();
        out["entity"] = e->get() ? Json(c.PathOf(e->get())) : Json(nullptr);
        return out;
    }
    return nullptr;
}

// Returns an empty string on success and an error text otherwise. On an error `a` keeps its
// earlier value, since the branches that can fail assign only after their checks.
std::string Codec<BindingArg>::Read(BindingArg& a, const Json& j, const ReadContext& c) {
    if (j.is_null()) a.value = std::monostate{};
    else if (j.is_boolean()) a.value = j.get<bool>() ? 1 : 0;
    else if (j.is_number_integer()) {
        // Read as 64 bits first so that the range test sees the full number: 3000000000 is refused
        // instead of being cut down to an int.
        const long long v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return "integer argument out of range";
        a.value = static_cast<int>(v);
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d)) return "number is not finite";
        a.value = static_cast<float>(d);
    } else if (j.is_string()) {
        a.value = j.get<std::string>();
    } else if (j.is_object() && j.size() == 1 && j.contains("entity") && j["entity"].is_string()) {
        const std::string path = j["entity"].get<std::string>();
        Entity* e = c.Resolve(path);
        if (!e) return "no entity at path '" + path + "'";
        a.value = Handle<Entity>(e);
    } else {
        return detail::Expected("null, a number, a string, a boolean or {\"entity\": path}", j);
    }
    return {};
}

// The binding's own argument wins; monostate means it has none. A drop-down's binding without an
// argument thus receives the new index, while one with 30 receives 30.
bool Binding::Invoke(std::string_view what, const Arg& fallbackArg) const {
    const bool hasOwn = !std::holds_alternative<std::monostate>(argument.value);
    if (!target) {
        Log::Error("{}: the binding to '{}' has no target entity (unknown path or removed)", what, operation);
        return false;
    }
    return InvokeOperation(target.get(), component, operation, hasOwn ? argument.value : fallbackArg, what);
}

namespace {

// An operation wins over a routine of the same name; false tells the caller that the component has
// neither.
bool CallOn(Component& c, std::string_view operation, const Arg& arg) {
    if (const OperationInfo* op = c.GetType().FindOperation(operation)) {
        op->call(c, arg);
        return true;
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b->GetType().FindRoutine(operation)) {
            b->StartRoutine(operation, arg);
            return true;
        }
    }
    return false;
}

}  // namespace

bool InvokeOperation(Entity* target, std::string_view component, std::string_view operation, const Arg& arg,
                     std::string_view what) {
    if (!target) {
        Log::Error("{}: no target entity for '{}'", what, operation);
        return false;
    }
    if (operation.empty()) {
        Log::Error("{}: a binding on '{}' names no operation", what, target->Path());
        return false;
    }
    // Matched before the type lookup, because SetActive belongs to the entity itself and not to a
    // component.
    if (component == "Entity") {
        if (operation == "SetActive") {
            target->SetActive(ArgAs<bool>(arg));
            return true;
        }
        Log::Error("{}: entities have no operation '{}' (only SetActive)", what, operation);
        return false;
    }
    if (!component.empty()) {
        const TypeInfo* type = Types::Find(component);
        if (!type) {
            Log::Error("{}: unknown component type '{}'", what, component);
            return false;
        }
        Component* c = target->GetComponent(*type);
        if (!c) {
            Log::Error("{}: '{}' has no {}", what, target->Path(), component);
            return false;
        }
        if (CallOn(*c, operation, arg)) return true;
        Log::Error("{}: {} has no operation or routine named '{}'", what, component, operation);
        return false;
    }
    // The calls may add or remove components; walk a list of handles.
    std::vector<Handle<Component>> components;
    for (const auto& c : target->components()) components.emplace_back(c.get());
    bool called = false;
    for (const Handle<Component>& h : components) {
        Component* c = h.get();
        if (!c) continue;
        if (const OperationInfo* op = c->GetType().FindOperation(operation)) {
            op->call(*c, arg);
            called = true;
        }
    }
    // Routines are tried only when no operation ran, so one call does not trigger both kinds.
    if (called) return true;
    for (const Handle<Component>& h : components) {
        auto* b = dynamic_cast<Behaviour*>(h.get());
        if (b && b->GetType().FindRoutine(operation)) {
            b->StartRoutine(operation, arg);
            called = true;
        }
    }
    if (!called) Log::Error("{}: nothing on '{}' has an operation or routine named '{}'", what, target->Path(), operation);
    return called;
}

}  // namespace vx
