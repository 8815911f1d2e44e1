/*
 * Each frame turns the object by the mouse axes, scaled by speed and frame time: horizontal
 * movement about x, vertical about y.
 */
#include "game/aim/ObjectRotateWithMouse.h"

#include "engine/World.h"
#include "engine/input/Input.h"

namespace vx::game {

VX_DESCRIBE(ObjectRotateWithMouse) { t.VX_FIELD(RotationSpeed); }

void ObjectRotateWithMouse::OnFrame() {
    const float step = RotationSpeed * world().time().deltaTime;
    transform().Rotate(Vec3(Input::GetAxis("Mouse X") * step, Input::GetAxis("Mouse Y") * step, 0), true);
}

}  // namespace vx::game
