#include "game/enemies/BodyRotateSegmentEnemy.h"

namespace vx::game {

VX_DESCRIBE(BodyRotateSegmentEnemy) { t.VX_FIELD(rotateSegment).VX_FIELD(segmentRotateDegree); }

void BodyRotateSegmentEnemy::OnLateFrame() {
    Entity* segment = ref_(*this, rotateSegment, "rotateSegment");
    if (!segment) return;
    // The x and z of the soldier's parent keep the bone level with the ground the soldier stands on.
    const Entity* parent = entity()->parent();
    const Vec3 parentAngles = parent ? parent->transform().localEulerAngles() : Vec3(0);
    segment->transform().SetLocalEulerAngles({segmentRotateDegree, parentAngles.x, parentAngles.z});
}

}  // namespace vx::game
