#pragma once
// An enemy helicopter: bullets and grenades wear it down by the selected gun's damage; with
// no points left it stops flying, tips over, falls and is counted as a kill.
#include "engine/render/GUITexture.h"
#include "engine/render/Material.h"
#include "game/core/Refs.h"
#include "game/weapons/AS_BulletHiter.h"

namespace vx::game {

class Hit_Helicopter : public AS_BulletHiter {
    VX_COMPONENT(Hit_Helicopter, AS_BulletHiter)
public:
    Handle<GUITexture> healthBar;
    Handle<Entity> blastParticle;
    int objectHealth = 0;
    float radius = 1000;
    float power = 1000;
    Material objectBlastMaterial;
    int healthDecreaseFactor = 0;
    float healthBarDecreaseValue = 0;
    float healthBarDecreaseValueWidth = 0;

    static constexpr float kGunCheckDelay = 0.1f;
    static constexpr float kBarCheckDelay = 0.5f;
    static constexpr float kBlastMass = 10;
    static constexpr float kFallForce = -5000;
    static constexpr float kTipDegrees = 20;
    static constexpr float kTipRate = 10;

    void OnStart() override;
    void OnHit(const RaycastHit& hit, AS_Bullet& bullet) override;

    void CheckGunDamage();
    void CheckBarDecrease();
    // A grenade's blast: `value` bullets' worth of damage at once.
    void DamageHeli(int value);
    void BlastObject();

private:
    void TakeDamage(int weight);
    bool StillFlying();
    RefCheck ref_;
};

}  // namespace vx::game
