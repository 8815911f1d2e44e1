#pragma once
// A soldier's head: one hit kills, whatever the gun, and counts a head shot.
#include "game/core/Refs.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

class Hit_Head : public AS_BulletHiter {
    VX_COMPONENT(Hit_Head, AS_BulletHiter)
public:
    Prefab headSkull;  // the head-shot effect

    void OnHit(const RaycastHit& hit, AS_Bullet& bullet) override;

private:
    RefCheck ref_;
};

}  // namespace vx::game
