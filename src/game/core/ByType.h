#pragma once
// Behaviours of subsystems that a caller does not include, reached through their descriptors.
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Entity.h"

namespace vx::game {

// The first behaviour of the named type on `e` (and, with `below`, on its descendants; inactive
// ones only with `includeInactive`). Null when the type is unknown or nothing carries it.
Behaviour* FindBehaviour(const Entity* e, std::string_view typeName, bool below, bool includeInactive = false);
// Enables or disables that behaviour; does nothing when there is none.
void SetBehaviourEnabled(const Entity* e, std::string_view typeName, bool below, bool on);

}  // namespace vx::game
