#pragma once
// Components of types a caller does not include, reached by type name and field name through
// their descriptors. Game folders use this to call up into folders that build on them, and
// scenes that lack those parts (a test scene without guns or HUD) simply answer "none".
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Value.h"

namespace vx {
class Behaviour;
class Entity;
class World;
}  // namespace vx

namespace vx::byname {

// The first active component of the named type (or a subtype) in the scene; null when the type
// or the component does not exist.
Component* FindComponent(const World& world, std::string_view typeName);
// The first component of the named type on `entity`.
Component* ComponentOn(const Entity* entity, std::string_view typeName);
// The first component of the named type on `entity` or below it, depth first.
Component* ComponentBelow(const Entity* entity, std::string_view typeName, bool includeInactive = true);
// The first behaviour of the named type on `entity` (and, with `below`, on its descendants;
// inactive ones only with `includeInactive`).
Behaviour* FindBehaviour(const Entity* entity, std::string_view typeName, bool below, bool includeInactive = false);
// Enables or disables that behaviour; does nothing when there is none.
void SetBehaviourEnabled(const Entity* entity, std::string_view typeName, bool below, bool on);

// A field's value as stored in scenes; none when the field does not exist.
std::optional<Json> ReadField(const Component& component, std::string_view field);
std::optional<bool> ReadBool(const Component& component, std::string_view field);
std::optional<int> ReadInt(const Component& component, std::string_view field);
std::optional<float> ReadFloat(const Component& component, std::string_view field);
// An entity field (or a component field, which names its entity).
Entity* ReadEntity(const Component& component, std::string_view field);
// Sets a field from a scene value; false (with an error in the log) when it cannot.
bool WriteField(Component& component, std::string_view field, const Json& value);

}  // namespace vx::byname
