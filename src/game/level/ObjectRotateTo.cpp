/*
 * Turns its object every frame by speed times deltaTime, so the rate doesn't depend on the frame
 * rate.
 */
#include "game/level/ObjectRotateTo.h"

#include "engine/World.h"

namespace vx::game {

VX_DESCRIBE(ObjectRotateTo) { t.VX_FIELD(xSpeed).VX_FIELD(ySpeed).VX_FIELD(zSpeed); }

void ObjectRotateTo::OnFrame() {
    const float dt = world().time().deltaTime;
    transform().Rotate(Vec3(xSpeed, ySpeed, zSpeed) * dt);
}

}  // namespace vx::game
