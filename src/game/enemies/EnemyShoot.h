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
    // What the range bound reads every frame, first and together, beside the fields it uses.
    // Only compared with the muzzle's parents as they are now, and read once found among them.
    const Transform* figure_ = nullptr;
    World* world_ = nullptr;       // the entity's, which it never leaves
    uint64_t chainStructure_ = 0;  // the world's structure version when chain_ was last found to hold
    bool figureSought_ = false;
    int chainLength_ = 0;  // 0: not kept (longer than kChainKept, or not walked yet)
    // The muzzle's transform and its parents up to the figure (not included), as last walked: the
    // bound reads them in this order, every one checked against its link to the next, so that
    // their loads need not wait for each other.
    static constexpr int kChainKept = 6;
    const Transform* chain_[kChainKept] = {};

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
    // True when the muzzle is certainly at `range` or beyond from `aimAt`, known without its exact
    // place: it lies within a bound of the origin of the figure that carries it (the offsets of
    // the parts in between, scaled), so a figure far enough away cannot bring it into range. The
    // figure is the nearest object above the muzzle with an animator, which moves the parts in
    // between every frame; with none the answer is always false.
    bool CertainlyOutOfRange(const Vec3& aimAt);

    // The bound over the muzzle's live parents up to the figure, recording the path taken in
    // chain_ when it reaches the figure; false when it does not.
    bool WalkToFigure(float& bound);

    RefCheck ref_;
};

}  // namespace vx::game
