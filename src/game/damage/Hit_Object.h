#pragma once
// A destructible object (a barrel, a crate): wears down by one point a hit and, once spent, is
// thrown by a blast on every further hit.
#include "engine/render/Material.h"
#include "game/core/Refs.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

class Hit_Object : public AS_BulletHiter {
    VX_COMPONENT(Hit_Object, AS_BulletHiter)
public:
    Handle<Entity> blastParticle;
    int objectHealth = 0;
    float radius = 1000;  // strength of the explosion force
    float power = 1000;   // reach of the explosion force
    Material objectBlastMaterial;

    static constexpr float kBlastMass = 100;
    static constexpr float kLift = 1000;

    void OnHit(const RaycastHit& hit, AS_Bullet& bullet) override;
    void BlastObject();

private:
    RefCheck ref_;
};

}  // namespace vx::game
