#pragma once
// What a script may read and set of any entity besides its components' fields:
// "PATH:Entity.activeSelf" (settable), "PATH:Entity.activeInHierarchy", "PATH:Transform.X"
// for position, localPosition, eulerAngles, localEulerAngles, localScale (settable) and
// lossyScale; "PATH:Entity.*" and "PATH:Transform.*" dump all of them at once.
#include <optional>
#include <string>

#include "engine/Value.h"

namespace vx {
class Entity;
}

namespace vx::app {

// Whether `type.member` is one of these.
bool IsEntityMember(const std::string& type, const std::string& member);
// The value; nothing when it is not one of these.
std::optional<Json> GetEntityMember(Entity& e, const std::string& type, const std::string& member);
// Empty on success, else what was wrong.
std::string SetEntityMember(Entity& e, const std::string& type, const std::string& member, const Json& value);

}  // namespace vx::app
