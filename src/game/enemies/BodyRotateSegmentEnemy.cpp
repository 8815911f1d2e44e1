#include "game/enemies/BodyRotateSegmentEnemy.h"

namespace vx::game {

VX_DESCRIBE(BodyRotateSegmentEnemy) { t.VX_FIELD(rotateSegment).VX_FIELD(segmentRotateDegree); }

void BodyRotateSegmentEnemy::OnLateFrame() {
    Entity* segment = ref_(*this, rotateSegment, "rotateSegment");
    if (!segment) return;
    // The x and z of the soldier's parent keep the bone level with the ground the soldier stands on.
    // (The parent's transform is the parent entity's: found through the soldier's own transform,
    // which the late steps of his shadow and his colliders read next, without reading an entity.)
    const Transform* parent = transform().parentTransform();
    const Quat parentTurn = parent ? parent->localRotation() : Math::kIdentity;
    if (!posed_ || parentTurn != parentSeen_ || segmentRotateDegree != degreeSeen_) {
        const Vec3 parentAngles = parent ? Math::ToEuler(parentTurn) : Vec3(0);
        pose_ = Math::Euler(Vec3(segmentRotateDegree, parentAngles.x, parentAngles.z));
        stored_ = glm::normalize(pose_);
        parentSeen_ = parentTurn;
        degreeSeen_ = segmentRotateDegree;
        posed_ = true;
    }
    // The animation may have left the bone as it was posed last frame: then nothing changes.
    Transform& bone = segmentTransform_.Of(rotateSegment, *segment);
    if (bone.localRotation() != stored_) bone.SetLocalRotation(pose_);
}

}  // namespace vx::game
