#pragma once
// Reaching components of other subsystems through their descriptors, by type and field name.
// Aiming must work in scenes where those parts (guns, level controller, HUD) are absent, so
// every look-up answers "none" instead of failing.
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Value.h"

namespace vx {
class Entity;
class World;
}  // namespace vx

namespace vx::game::byname {

// The first active component of the named type in the scene; null when the type or the
// component does not exist.
Component* FindComponent(const World& world, std::string_view typeName);
// The first component of the named type on `entity`.
Component* ComponentOn(const Entity* entity, std::string_view typeName);
// The first component of the named type on `entity` or below it, inactive entities included.
Component* ComponentBelow(const Entity* entity, std::string_view typeName);
// A field's value as stored in scenes; none when the field does not exist.
std::optional<Json> ReadField(const Component& component, std::string_view field);
std::optional<bool> ReadBool(const Component& component, std::string_view field);
std::optional<int> ReadInt(const Component& component, std::string_view field);
// An entity field (or a component field, which names its entity).
Entity* ReadEntity(const Component& component, std::string_view field);
// Sets a field from a scene value; false (with an error in the log) when it cannot.
bool WriteField(Component& component, std::string_view field, const Json& value);

}  // namespace vx::game::byname
