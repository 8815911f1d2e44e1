/*
 * On contact with an object tagged GroundCollider, detaches its own object from the parent while
 * keeping its world placement.
 */
#include "game/enemies/GroundCheck.h"

#include "engine/Entity.h"
#include "engine/physics/PhysicsTypes.h"

namespace vx::game {

VX_DESCRIBE(GroundCheck) {}

void GroundCheck::OnCollisionBegan(const Collision& contact) {
    const Entity* other = contact.entity.get();
    if (other && other->tag == "GroundCollider") entity()->SetParent(nullptr, /*keepWorld=*/true);
}

}  // namespace vx::game
