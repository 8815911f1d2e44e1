/*
 * Each frame rewrites the world rotation with its x and y angles unchanged.
 */
#include "game/aim/CrossHairRotation.h"

#include "engine/Transform.h"

namespace vx::game {

VX_DESCRIBE(CrossHairRotation) {}

void CrossHairRotation::OnFrame() {
    const Vec3 e = transform().eulerAngles();
    transform().SetEulerAngles(Vec3(e.x, e.y, 0));
}

}  // namespace vx::game
