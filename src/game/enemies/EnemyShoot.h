#pragma once
#include "engine/Behaviour.h"
#include "engine/Codec.h"
#include "game/core/Refs.h"

namespace vx::game {

// A muzzle: aims at the player while he is in range and launches visible projectiles, with a
// burst of the muzzle's own particle emitter (its flash) when it has one. The projectile never
// decides a hit; the firing cycles hurt the player by their own rules.
class EnemyShoot : public Behaviour {
    VX_COMPONENT(EnemyShoot, Behaviour)
public:
    Handle<Entity> player;
    float range = 50;
    float bulletImpulse = 20;
    bool onRange = false;
    Prefab projectile;

    static constexpr float kProjectileLifeTime = 1.0f;

    void OnFrame() override;
    // One projectile from just in front of the muzzle, when in range; otherwise nothing.
    void Shoot();

private:
    RefCheck ref_;
};

}  // namespace vx::game
