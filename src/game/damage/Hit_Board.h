#pragma once
// A target board: wears down by one point a hit and, once spent, shows its blast and its
// blasted look on every further hit.
#include <vector>

#include "engine/render/Material.h"
#include "game/core/Refs.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

class Hit_Board : public AS_BulletHiter {
    VX_COMPONENT(Hit_Board, AS_BulletHiter)
public:
    Handle<Entity> blastParticle;
    int objectHealth = 0;
    std::vector<Material> objectBlastMaterial;

    void OnHit(const RaycastHit& hit, AS_Bullet& bullet) override;
    void BlastObject();

private:
    RefCheck ref_;
};

}  // namespace vx::game
