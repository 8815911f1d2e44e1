/*
 * Moves the object by speed times the frame time, so its pace does not depend on the frame rate.
 */
#include "game/enemies/JeepMovement.h"

#include "engine/Motion.h"
#include "engine/World.h"

namespace vx::game {

VX_DESCRIBE(JeepMovement) { t.VX_FIELD(target).VX_FIELD(speed); }

void JeepMovement::OnFrame() {
    Entity* goal = ref_(*this, target, "target");
    if (!goal) return;
    Motion::MoveToward(transform(), goal->transform().position(), speed * world().time().deltaTime);
}

}  // namespace vx::game
