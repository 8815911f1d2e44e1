/*
 * Reaches components and their fields by name, so callers need not include the types. Lookups turn
 * the type name into a TypeInfo through Types and then search a world, one entity or its subtree.
 * Field access goes through the component's own descriptor and exchanges JSON values; the typed
 * readers are built on ReadField and answer none when the stored kind doesn't match. Failed
 * lookups and reads stay silent, while WriteField logs its errors.
 */
#include "engine/ByTypeName.h"

#include "engine/Behaviour.h"
#include "engine/Entity.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"

namespace vx::byname {

Component* FindComponent(const World& world, std::string_view typeName) {
    const TypeInfo* type = Types::Find(typeName);
    return type ? world.FindComponentOfType(*type) : nullptr;
}

Component* ComponentOn(const Entity* entity, std::string_view typeName) {
    const TypeInfo* type = Types::Find(typeName);
    return type && entity ? entity->GetComponent(*type) : nullptr;
}

Component* ComponentBelow(const Entity* entity, std::string_view typeName, bool includeInactive) {
    const TypeInfo* type = Types::Find(typeName);
    if (!type || !entity) return nullptr;
    Component* found = nullptr;
    entity->VisitDown(includeInactive, [&](const Entity& e) {
        found = e.GetComponent(*type);
        // Returning true keeps the walk going, so it stops at the first match and found still
        // holds it.
        return found == nullptr;
    });
    return found;
}

Behaviour* FindBehaviour(const Entity* entity, std::string_view typeName, bool below, bool includeInactive) {
    Component* c = below ? ComponentBelow(entity, typeName, includeInactive) : ComponentOn(entity, typeName);
    // Gives null when the component found is not a behaviour; the search does not go on to a later
    // one.
    return dynamic_cast<Behaviour*>(c);
}

void SetBehaviourEnabled(const Entity* entity, std::string_view typeName, bool below, bool on) {
    // Leaves includeInactive at false, so with below set, inactive descendants are not reached.
    if (Behaviour* b = FindBehaviour(entity, typeName, below)) b->SetEnabled(on);
}

std::optional<Json> ReadField(const Component& component, std::string_view field) {
    const FieldInfo* info = component.GetType().FindField(field);
    if (!info) return std::nullopt;
    return info->get(&component, GlobalWriteContext());
}

std::optional<bool> ReadBool(const Component& component, std::string_view field) {
    std::optional<Json> j = ReadField(component, field);
    // Stricter than the bool codec, which also reads 0 and 1: here a number gives none.
    if (!j || !j->is_boolean()) return std::nullopt;
    return j->get<bool>();
}

std::optional<int> ReadInt(const Component& component, std::string_view field) {
    std::optional<Json> j = ReadField(component, field);
    // A value stored as 3.0 is a float in JSON and gives none.
    if (!j || !j->is_number_integer()) return std::nullopt;
    return j->get<int>();
}

std::optional<float> ReadFloat(const Component& component, std::string_view field) {
    std::optional<Json> j = ReadField(component, field);
    // Integers count as numbers too, so 3 reads as 3.0.
    if (!j || !j->is_number()) return std::nullopt;
    return j->get<float>();
}

Entity* ReadEntity(const Component& component, std::string_view field) {
    std::optional<Json> j = ReadField(component, field);
    if (!j || !j->is_string() || !component.entity()) return nullptr;
    // The field holds a path, which is looked up again on each call in the component's own world.
    return component.entity()->world().FindPath(j->get<std::string>());
}

bool WriteField(Component& component, std::string_view field, const Json& value) {
    const FieldInfo* info = component.GetType().FindField(field);
    if (!info) {
        Log::Error("{} has no field '{}'", component.GetType().name, field);
        return false;
    }
    // The setter reports through its text: empty means the value was taken.
    const std::string error = info->set(&component, value, GlobalReadContext());
    if (!error.empty()) {
        Log::Error("{}.{}: {}", component.GetType().name, field, error);
        return false;
    }
    return true;
}

}  // namespace vx::byname
