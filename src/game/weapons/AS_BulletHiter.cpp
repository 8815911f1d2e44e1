#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

VX_DESCRIBE(AS_BulletHiter) {
    t.VX_FIELD(PositionFocusOffset)
        .VX_FIELD(ParticleHit)
        .VX_FIELD(RootObject)
        .VX_FIELD(Sounds)
        .VX_FIELD(Blood);
}

void AS_BulletHiter::OnCreate() {
    if (!RootObject) RootObject = Handle<Entity>(entity());
}

}  // namespace vx::game
